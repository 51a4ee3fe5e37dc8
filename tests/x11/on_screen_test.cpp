// Run by run_on_xvfb.sh on a real X server: what the screen shows where windows overlap.
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>

#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

class OnScreen : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        const QPoint centred = QGuiApplication::primaryScreen()->geometry().center() -
                               QPoint(form->width() / 2, form->height() / 2);
        ASSERT_TRUE(settled_at(form, centred));
    }

    // A window manager reports a new window's place in several steps; the test reads the screen
    // only once the window knows where it lies.
    static bool settled_at(QWidget* window, const QPoint& place) {
        return QTest::qWaitFor([&] { return window->pos() == place; }, 5000);
    }

    static QColor screen_pixel(const QPoint& global) {
        return QGuiApplication::primaryScreen()
            ->grabWindow(0, global.x(), global.y(), 1, 1)
            .toImage()
            .pixelColor(0, 0);
    }

    // Whether the screen comes to show the colour at the point within a few seconds.
    static bool shows(const QPoint& global, const QColor& colour) {
        return QTest::qWaitFor([&] { return screen_pixel(global) == colour; }, 5000);
    }

    // A point of a control on the screen. From the window's own place: under a window manager
    // that frames it, its native window may report the frame's corner as its position.
    static QPoint on_screen(QWidget* control, const QPoint& point) {
        QWidget* window = control->window();
        return window->pos() + control->mapTo(window, point);
    }

    // What the window draws at a point of the screen.
    static QColor own_pixel(QWidget* window, const QPoint& global) {
        return window->grab().toImage().pixelColor(global - window->pos());
    }

    RulesWindow* open_rules() {
        click(form->rules_button);
        RulesWindow* window = rules_window().get();
        EXPECT_TRUE(window != nullptr && QTest::qWaitForWindowExposed(window) &&
                    settled_at(window, QPoint(776, 742)));
        return window;
    }
};

TEST_F(OnScreen, OptionCirclesShowTheirFaceAndTheSelectedDot) {
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        OptionButton* option = form->category_options[i];
        const QPoint middle = on_screen(option, option->circle().center());
        const QColor expected = i == 0 ? QColor(Qt::black) : QColor(Qt::white);
        EXPECT_TRUE(shows(middle, expected)) << screen_pixel(middle).name().toStdString();
    }
}

TEST_F(OnScreen, RuleWindowCoversTheExamplesAndTheMainWindow) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    click(w->examples_button);
    RuleExamplesWindow* examples = rule_examples_window().get();
    ASSERT_TRUE(examples != nullptr && QTest::qWaitForWindowExposed(examples) &&
                settled_at(examples, QPoint(727, 311)));

    // "Back" lies under the rule window at the start positions.
    const QPoint back = on_screen(examples->back_button, examples->back_button->rect().center());
    ASSERT_TRUE(w->geometry().contains(back));
    EXPECT_TRUE(shows(back, own_pixel(w, back)));

    // Dragged clear, the examples window shows its "Back".
    examples->move(examples->pos() - QPoint(300, 0));
    ASSERT_TRUE(settled_at(examples, QPoint(427, 311)));
    const QPoint moved_back =
        on_screen(examples->back_button, examples->back_button->rect().center());
    ASSERT_FALSE(w->geometry().contains(moved_back));
    EXPECT_TRUE(shows(moved_back, own_pixel(examples, moved_back)));
    // The rule window's left frame over the main window, also once the main window is raised.
    const QPoint frame = on_screen(w, QPoint(4, 58));
    ASSERT_TRUE(form->geometry().contains(frame));
    ASSERT_NE(own_pixel(w, frame), own_pixel(form, frame));
    EXPECT_TRUE(shows(frame, own_pixel(w, frame)));
    form->raise();
    form->activateWindow();
    EXPECT_TRUE(shows(frame, own_pixel(w, frame)));

    click(examples->back_button);
    EXPECT_FALSE(rule_examples_window().loaded());
}

// Real input through the X server, as a user's mouse gives it, while the program runs: the
// pointer moves to a point of the screen, then the further xdotool words act there.
bool xdotool_at(const QPoint& point, QStringList then = {}) {
    QProcess process;
    process.start(
        "xdotool",
        QStringList{"mousemove", QString::number(point.x()), QString::number(point.y())} + then);
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// A point of the window's own surface, in the drawn title bar.
const QPoint title_bar(300, 8);

TEST_F(OnScreen, QuickClickOnTheSurfaceLeavesTheWindowWhereItIs) {
    const QPoint before = form->pos();
    ASSERT_TRUE(xdotool_at(before + title_bar, {"click", "1"}));
    QTest::qWait(300);
    ASSERT_TRUE(xdotool_at(before + title_bar + QPoint(80, 60)));
    QTest::qWait(500);
    EXPECT_EQ(form->pos(), before);
    xdotool_at(before + title_bar, {"click", "1"});  // ends a move a window manager may be making
}

TEST_F(OnScreen, DragOnTheSurfaceMovesTheWindow) {
    const QPoint before = form->pos();
    ASSERT_TRUE(xdotool_at(before + title_bar, {"mousedown", "1"}));
    QTest::qWait(200);
    for (int step = 1; step <= 4; ++step) {
        ASSERT_TRUE(xdotool_at(before + title_bar + QPoint(10 * step, 5 * step)));
        QTest::qWait(100);
    }
    ASSERT_TRUE(xdotool_at(before + title_bar + QPoint(40, 20), {"mouseup", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->pos() != before; }, 3000));
}

}  // namespace
}  // namespace lootmaker
