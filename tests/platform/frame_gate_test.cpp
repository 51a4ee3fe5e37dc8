/*
 * Checks FrameGate, which runs the first requested show at once and folds further requests within
 * a frame into one later show, so the screen catches up with the newest state. Label and
 * CommandButton make the newest caption readable at once, while the text they show waits for the
 * gate.
 */
#include "platform/frame_gate.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QWidget>
#include <string>

#include "platform/controls.h"

namespace lootmaker {
namespace {

TEST(FrameGate, HoldsBackUpdatesWithinAFrameAndShowsTheNewest) {
    QWidget window;
    Label label(&window, "status_label", {0, 0, 100, 20});
    FrameGate gate;
    auto set_caption_soon = [&](const std::string& text) {
        label.hold_caption(text);
        // Each request queues a show of whatever caption is held when the show finally runs.
        gate.request([&] { label.show_caption(); });
    };
    set_caption_soon("> 1/3");
    EXPECT_EQ(label.text(), "> 1/3") << "the first change shows at once";
    set_caption_soon("> 2/3");
    set_caption_soon("> 3/3");
    EXPECT_EQ(label.caption(), "> 3/3") << "the code reads the newest caption at once";
    EXPECT_EQ(label.text(), "> 1/3") << "changes within the frame are held back";
    // QTRY_* return quietly from a gtest body on failure; qWaitFor reports to the test.
    EXPECT_TRUE(QTest::qWaitFor([&] { return label.text() == QStringLiteral("> 3/3"); }));
}

TEST(FrameGate, AShowHeldBackGoesWithTheGate) {
    int shows = 0;
    {
        FrameGate gate;
        gate.request([&] { ++shows; });
        gate.request([&] { ++shows; });
    }
    // Waits long enough for any held-back show to have run.
    QTest::qWait(50);
    // Only the first, immediate show counted; the held one was dropped along with the gate.
    EXPECT_EQ(shows, 1) << "the held-back show may refer to what went with the gate";
}

// Counts the paints of the object it watches.
class PaintCounter : public QObject {
  public:
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            ++paints;
        }
        // Returns false so the paint still reaches the button.
        return false;
    }
};

TEST(FrameGate, AButtonRepaintedSoonPaintsOnceAFrameAndLastTheNewestCaption) {
    QWidget window;
    CommandButton button(&window, "repair_button", {0, 0, 200, 20}, "Repair");
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    PaintCounter counter;
    button.installEventFilter(&counter);
    for (int k = 1; k <= 200; ++k) {
        button.set_caption("WORKING: " + std::to_string(k) + "/200");
        button.repaint_soon();
    }
    // The first caption is painted at once, but 200 changes within a frame give far fewer paints.
    EXPECT_GE(counter.paints, 1) << "the first change is painted at once";
    EXPECT_LT(counter.paints, 200) << "changes within a frame are not painted one by one";
    const int before = counter.paints;
    // One more paint arrives later and shows the newest caption.
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > before; }));
    EXPECT_EQ(button.text(), QStringLiteral("WORKING: 200/200"));
}

}  // namespace
}  // namespace lootmaker
