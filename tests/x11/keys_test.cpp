// Run by run_on_xvfb.sh on a real X server: keys typed through the X server, the focus mark and
// what a command that lets no events through leaves on the screen, read by a second client of
// the server as any other program on the desktop sees it.
#include <QApplication>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <string>
#include <vector>

#include "database/odbc.h"
#include "main_window/main_window_layout.h"
#include "maintenance/seed.h"
#include "onlooker.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

// The screen's pixels in a rectangle, as a second client of the server reads them.
QImage screen(const testing::Onlooker& onlooker, const QRect& area) {
    const std::vector<std::uint32_t> pixels =
        onlooker.screen(area.x(), area.y(), area.width(), area.height());
    QImage shown(area.size(), QImage::Format_RGB32);
    if (pixels.size() != static_cast<std::size_t>(area.width() * area.height())) {
        shown.fill(Qt::transparent);
        return shown;
    }
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            shown.setPixel(x, y,
                           pixels[static_cast<std::size_t>(y * area.width() + x)] | 0xFF000000u);
        }
    }
    return shown;
}

bool xdotool(const QStringList& words) {
    QProcess process;
    process.start("xdotool", words);
    return QTest::qWaitFor([&] { return process.state() == QProcess::NotRunning; }, 10000) &&
           process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

QRect on_screen(QWidget* control) {
    QWidget* window = control->window();
    return QRect(window->pos() + control->mapTo(window, QPoint(0, 0)), control->size());
}

class Keys : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form));
        // The pointer rests on the window's drawn title bar: without a window manager the keys
        // go to the window under it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->pos() != QPoint(0, 0); }, 5000));
        ASSERT_TRUE(xdotool(
            {"mousemove", QString::number(form->x() + 300), QString::number(form->y() + 8)}));
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form->level_list->hasFocus(); }, 5000));
    }

    // Presses Tab the given number of times from the level list.
    bool tab_to(QWidget* control, int tabs) {
        QStringList words = {"key", "--delay", "50"};
        for (int k = 0; k < tabs; ++k) {
            words << "Tab";
        }
        return xdotool(words) && QTest::qWaitFor([&] { return control->hasFocus(); }, 5000);
    }
};

struct KeyCase {
    const char* name;
    int tabs;
    const char* key;
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

class TabThenKey : public Keys, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(TabThenKey, PressesTheFocusedButton) {
    testing::add_drop(*db, 1001, "lvl_01-10_CUSTOM_armour", 1);
    testing::StatementLog statements;
    // Tab from the level list: the delete button, the share field, the repair button, the
    // option group, then "Rules".
    QWidget* target = GetParam().tabs == 1 ? static_cast<QWidget*>(form->delete_button)
                                           : static_cast<QWidget*>(form->rules_button);
    ASSERT_TRUE(tab_to(target, GetParam().tabs));
    ASSERT_TRUE(xdotool({"key", GetParam().key}));
    if (target == form->delete_button) {
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return db->scalar("SELECT count(*) FROM lootdrop WHERE id=1001") == 0; }, 5000));
        EXPECT_EQ(statements.starting_with("SELECT id from lootdrop").size(), 1u);
    } else {
        EXPECT_TRUE(QTest::qWaitFor([] { return rules_window().loaded(); }, 5000));
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TabThenKey,
                         ::testing::Values(KeyCase{"DeleteReturn", 1, "Return"},
                                           KeyCase{"DeleteKeypadEnter", 1, "KP_Enter"},
                                           KeyCase{"RulesReturn", 5, "Return"},
                                           KeyCase{"RulesKeypadEnter", 5, "KP_Enter"}),
                         [](const ::testing::TestParamInfo<KeyCase>& info) {
                             return info.param.name;
                         });

// Pixels of the mark's top row that the screen shows in the mark's colour now and did not
// before.
int new_dots(const QImage& before, const QImage& now, const QColor& mark) {
    int dots = 0;
    for (int x = 3; x <= now.width() - 4; ++x) {
        if (now.pixelColor(x, 3) == mark && before.pixelColor(x, 3) != mark) {
            ++dots;
        }
    }
    return dots;
}

TEST_F(Keys, TheFocusedButtonShowsItsMarkOnTheScreen) {
    testing::Onlooker onlooker;
    ASSERT_TRUE(onlooker.ready());
    struct Target {
        CommandButton* button;
        int tabs;
    };
    // A graphical button, then a standard one further on.
    for (const Target& t : {Target{form->delete_button, 1}, Target{form->rules_button, 4}}) {
        SCOPED_TRACE(t.button->objectName().toStdString());
        const QImage before = screen(onlooker, on_screen(t.button));
        ASSERT_TRUE(tab_to(t.button, t.tabs));
        const QColor mark = t.button->palette().color(QPalette::Active, QPalette::ButtonText);
        const int wanted = (t.button->width() - 7) / 2 - 1;
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return new_dots(before, screen(onlooker, on_screen(t.button)), mark) >= wanted; },
            5000));
    }
}

TEST_F(Keys, TheDeletionShowsWorkingAndTheWaitCursorWhileItRuns) {
    testing::Onlooker onlooker;
    ASSERT_TRUE(onlooker.ready());
    for (int id = 1001; id <= 1003; ++id) {
        testing::add_drop(*db, id, "lvl_01-10_CUSTOM_armour", 1);
    }
    CommandButton* button = form->delete_button;
    const QRect area = on_screen(button);
    ASSERT_TRUE(xdotool(
        {"mousemove", QString::number(area.center().x()), QString::number(area.center().y())}));
    const QImage idle_button = screen(onlooker, area);
    const std::vector<unsigned long> idle_cursor = onlooker.cursor();

    // Seen from the other client while the first deletion statement goes out.
    struct Moment {
        QImage button;
        QImage rendered;
        std::vector<unsigned long> cursor;
        bool wait_cursor = false;
    };
    std::vector<Moment> moments;
    odbc::set_statement_observer([&](std::string_view statement) {
        if (statement.rfind("DELETE FROM lootdrop ", 0) != 0) {
            return;
        }
        const QCursor* cursor = QApplication::overrideCursor();
        moments.push_back(
            {screen(onlooker, area), button->grab().toImage().convertToFormat(QImage::Format_RGB32),
             onlooker.cursor(), cursor != nullptr && cursor->shape() == Qt::WaitCursor});
    });
    ASSERT_TRUE(xdotool({"click", "1"}));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !moments.empty(); }, 10000));
    odbc::set_statement_observer({});
    ASSERT_EQ(moments.size(), 1u);
    const Moment& m = moments.front();
    EXPECT_NE(m.button, idle_button);
    EXPECT_EQ(m.button, m.rendered) << "the screen shows the button as it paints WORKING... now";
    EXPECT_TRUE(m.wait_cursor);
    EXPECT_NE(m.cursor, idle_cursor) << "the server shows another pointer over the window";

    EXPECT_TRUE(QTest::qWaitFor([&] { return onlooker.cursor() == idle_cursor; }, 5000));
    EXPECT_EQ(button->caption(), main_window_layout::delete_caption);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop"), 0);
}

}  // namespace
}  // namespace lootmaker
