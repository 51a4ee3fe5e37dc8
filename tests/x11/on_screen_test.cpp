// Run by run_on_xvfb.sh on a real X server: what the screen shows where windows overlap, and where
// windows go when the mouse drags them.
#include <QApplication>
#include <QScreen>
#include <QTest>
#include <functional>

#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"
#include "x11/x_server.h"

// Points in failure messages as x,y.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QPoint& point, std::ostream* out) {
    *out << point.x() << "," << point.y();
}
QT_END_NAMESPACE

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
    for (int i = 0; i < std::ssize(form->category_options); ++i) {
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

// Points of the windows' own surfaces: in the main window's drawn title bar, in the rule
// window's top edge, in the rule examples window's top left corner (the rule window, kept in
// front, covers another part of it).
const QPoint title_bar(300, 8);
const QPoint rule_window_edge(100, 4);
const QPoint examples_corner(10, 10);

TEST_F(OnScreen, QuickClickOnTheSurfaceLeavesTheWindowWhereItIs) {
    testing::XServer x;
    const QPoint before = form->pos();
    ASSERT_EQ(x.position(form), before);
    const QPoint spot = before + title_bar;
    ASSERT_TRUE(
        x.input({"mousemove", QString::number(spot.x()), QString::number(spot.y()), "click", "1"},
                spot, false));
    // Once the program has handled the click and the window manager what the program asked of it,
    // no move can be under way: a move in the making would hold the pointer.
    ASSERT_TRUE(x.settle(form));
    EXPECT_FALSE(x.pointer_grabbed());
    const QPoint away = spot + QPoint(80, 60);
    ASSERT_TRUE(
        x.input({"mousemove", QString::number(away.x()), QString::number(away.y())}, away, false));
    ASSERT_TRUE(x.settle(form));
    EXPECT_EQ(form->pos(), before);
    EXPECT_EQ(x.position(form), before);
    EXPECT_EQ(x.outer_position(form), before);
}

// A drag of +50,+50 in five steps, twice in a row, moves each window that can be dragged by
// +50,+50 each time, as the server and the program see it; within a pixel or two, as a window
// manager may round.
TEST_F(OnScreen, DragOnTheSurfaceMovesTheWindowWithTheMouse) {
    testing::XServer x;
    // Each window opens when its turn comes, so that none lies over the points of those before.
    const struct {
        const char* name;
        std::function<QWidget*()> open;
        QPoint surface;
    } cases[] = {
        {"main window", [this] { return static_cast<QWidget*>(form); }, title_bar},
        {"rule window", [this] { return static_cast<QWidget*>(open_rules()); }, rule_window_edge},
        {"rule examples window",
         [this]() -> QWidget* {
             click(rules_window().get()->examples_button);
             RuleExamplesWindow* examples = rule_examples_window().get();
             const bool shown = examples != nullptr && QTest::qWaitForWindowExposed(examples) &&
                                settled_at(examples, QPoint(727, 311));
             return shown ? examples : nullptr;
         },
         examples_corner}};
    const auto near = [](const QPoint& a, const QPoint& b) {
        return std::abs(a.x() - b.x()) <= 2 && std::abs(a.y() - b.y()) <= 2;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        for (int drag = 1; drag <= 2; ++drag) {
            SCOPED_TRACE("drag " + std::to_string(drag));
            const QPoint before = x.position(window);
            ASSERT_EQ(window->pos(), before);
            const QPoint press = before + c.surface;
            ASSERT_TRUE(x.input({"mousemove", QString::number(press.x()),
                                 QString::number(press.y()), "mousedown", "1"},
                                press, true));
            for (int step = 1; step <= 5; ++step) {
                const QPoint to = press + QPoint(10 * step, 10 * step);
                ASSERT_TRUE(x.input({"mousemove", QString::number(to.x()), QString::number(to.y())},
                                    to, true));
            }
            const QPoint end = press + QPoint(50, 50);
            ASSERT_TRUE(x.input({"mouseup", "1"}, end, false));
            ASSERT_TRUE(x.settle(window));
            const QPoint expected = before + QPoint(50, 50);
            EXPECT_PRED2(near, x.position(window), expected);
            EXPECT_PRED2(near, x.outer_position(window), expected);
            EXPECT_EQ(window->pos(), x.position(window));
            EXPECT_FALSE(x.pointer_grabbed());
        }
    }
}

}  // namespace
}  // namespace lootmaker
