// What a command shows while it cannot repaint: the wait cursor over every statement of a
// command that lets no events through, only over the start of one that does, and the
// deletion's "WORKING..." painted on its button before its first statement.
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "database/odbc.h"
#include "main_window/main_window_layout.h"
#include "maintenance/seed.h"
#include "platform/message_box.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"
#include "support/widgets.h"

namespace lootmaker {
namespace {

using Shape = std::optional<Qt::CursorShape>;
constexpr Shape wait = Qt::WaitCursor;
constexpr Shape none = std::nullopt;

using testing::override_shape;

struct Sent {
    std::string statement;
    Shape cursor;
};

class CommandCursor : public testing::MainWindowTest {
  public:
    enum class Command { deletion, repair, test_query, execute, show_stats };

  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Messages are noted with the cursor that shows over them.
        set_message_handler([this](const std::string& text) {
            log->messages.push_back(text);
            at_messages.push_back(override_shape());
        });
    }

    // Clicks the button, noting the cursor as each statement goes out.
    std::vector<Sent> run(QAbstractButton* button) {
        std::vector<Sent> sent;
        odbc::set_statement_observer([&](std::string_view statement) {
            sent.push_back({std::string(statement), override_shape()});
        });
        click(button);
        odbc::set_statement_observer({});
        return sent;
    }

    // The command's button, its window opened as the user opens it.
    QAbstractButton* button(Command command) {
        switch (command) {
            case Command::deletion:
                return form->delete_button;
            case Command::repair:
                return form->repair_button;
            case Command::test_query:
                click(form->rules_button);
                return rules_window().get()->test_button;
            case Command::execute:
                return form->execute_button;
            case Command::show_stats:
                return form->show_stats_button;
        }
        return nullptr;
    }

    void seed_for_every_command() {
        testing::add_drop(*db, 1001, "lvl_01-10_CUSTOM_armour", 1);
        testing::add_drop(*db, 1002, "lvl_01-10_CUSTOM_weapon", 2);
        db->exec(
            "INSERT INTO items (id, itemtype, name) SELECT 100 + seq, 10, 'cloth cap' FROM "
            "seq_1_to_10");
        db->exec(
            "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq FROM "
            "seq_1_to_3");
        db->exec("INSERT INTO npc_types (id, name, level, loottable_id) VALUES (9, 'bare', 5, 0)");
        form->npc_share_box->setText("101");
        form->items_per_drop_box->setText("2");
    }

    std::vector<Shape> at_messages;
};

struct Expected {
    // The statements that contain this text...
    const char* containing;
    // ...go out under this cursor.
    Shape cursor;
};

struct CommandCase {
    const char* name;
    CommandCursor::Command command;
    std::vector<Expected> expected;
};

void PrintTo(const CommandCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryCommand : public CommandCursor, public ::testing::WithParamInterface<CommandCase> {};

TEST_P(EveryCommand, ShowsTheWaitCursorWhileItLetsNoEventsThrough) {
    seed_for_every_command();
    const std::string status = form->status_label->caption();
    const std::vector<Sent> sent = run(button(GetParam().command));
    for (const Expected& e : GetParam().expected) {
        SCOPED_TRACE(e.containing);
        int matching = 0;
        for (const Sent& s : sent) {
            if (s.statement.find(e.containing) != std::string::npos) {
                ++matching;
                EXPECT_EQ(s.cursor, e.cursor) << s.statement;
            }
        }
        EXPECT_GT(matching, 0);
    }
    EXPECT_EQ(override_shape(), none) << "the cursor is back once the command has ended";
    for (const Shape& shape : at_messages) {
        EXPECT_NE(shape, wait) << "a message box shows the ordinary cursor";
    }
    if (GetParam().command == Command::deletion) {
        EXPECT_EQ(form->status_label->caption(), status) << "no status of its own";
        EXPECT_TRUE(log->messages.empty()) << "no message of its own";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, EveryCommand,
    ::testing::Values(
        // Deletion, repair and the rule test let no events through from start to end.
        CommandCase{"Deletion", CommandCursor::Command::deletion, {{"lootdrop", wait}}},
        CommandCase{"Repair",
                    CommandCursor::Command::repair,
                    {{"npc_types", wait}, {"LOOTDROP", wait}, {"loottable", wait}}},
        CommandCase{"TestQuery",
                    CommandCursor::Command::test_query,
                    {{"SELECT COUNT(id) from items", wait}}},
        // The generator shows it while it connects and reads its items and NPCs, and not once
        // it steps through the NPCs, letting events through at each.
        CommandCase{"Execute",
                    CommandCursor::Command::execute,
                    {{"from items", wait},
                     {"FROM npc_types", wait},
                     {"MAX(id) FROM lootdrop", none},
                     {"INSERT INTO", none}}},
        // The statistics show it over the first level range, counted before the first
        // let-through, and not over the others.
        CommandCase{"ShowStats",
                    CommandCursor::Command::show_stats,
                    {{"lvl_01-10", wait}, {"lvl_11-20", none}, {"lvl_65-99", none}}}),
    [](const ::testing::TestParamInfo<CommandCase>& info) { return info.param.name; });

// Whatever ends a command, the cursor is back before its message, a fatal end's included.
struct FailureCase {
    const char* name;
    CommandCursor::Command command;
    bool connection_fails;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.name;
}

class FailingCommand : public CommandCursor, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(FailingCommand, PutsTheCursorBackOnEveryPath) {
    seed_for_every_command();
    QAbstractButton* pressed = button(GetParam().command);
    if (GetParam().connection_fails) {
        session.host = "127.0.0.1;PORT=1";
    } else {
        // Every command's statements reach a table that is gone.
        db->exec("DROP TABLE lootdrop_entries");
        db->exec("DROP TABLE loottable_entries");
        db->exec("DROP TABLE items");
        db->exec("DROP TABLE lootdrop");
    }
    run(pressed);
    ASSERT_FALSE(at_messages.empty()) << "the failure is reported";
    for (const Shape& shape : at_messages) {
        EXPECT_NE(shape, wait);
    }
    EXPECT_EQ(override_shape(), none);
    EXPECT_EQ(log->program_ends.size(), GetParam().connection_fails ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FailingCommand,
    ::testing::Values(
        FailureCase{"DeletionRefused", CommandCursor::Command::deletion, false},
        FailureCase{"DeletionCannotConnect", CommandCursor::Command::deletion, true},
        FailureCase{"RepairRefused", CommandCursor::Command::repair, false},
        FailureCase{"RepairCannotConnect", CommandCursor::Command::repair, true},
        FailureCase{"TestQueryRefused", CommandCursor::Command::test_query, false},
        FailureCase{"TestQueryCannotConnect", CommandCursor::Command::test_query, true},
        FailureCase{"ExecuteRefused", CommandCursor::Command::execute, false},
        FailureCase{"ExecuteCannotConnect", CommandCursor::Command::execute, true},
        FailureCase{"ShowStatsRefused", CommandCursor::Command::show_stats, false},
        FailureCase{"ShowStatsCannotConnect", CommandCursor::Command::show_stats, true}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// What the window's surface holds at a control's place: what was last painted there.
QImage painted(QWidget* control) {
    QWidget* window = control->window();
    const QRect at(control->mapTo(window, QPoint(0, 0)), control->size());
    return window->screen()
        ->grabWindow(window->winId(), at.x(), at.y(), at.width(), at.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

TEST_F(CommandCursor, DeletionPaintsWorkingOnItsButtonBeforeItsFirstStatement) {
    testing::add_drop(*db, 1001, "lvl_01-10_CUSTOM_armour", 1);
    CommandButton* button = form->delete_button;
    QApplication::processEvents();
    const QImage idle = painted(button);
    std::vector<QImage> at_statements;
    std::vector<QImage> rendered;
    odbc::set_statement_observer([&](std::string_view) {
        at_statements.push_back(painted(button));
        rendered.push_back(button->grab().toImage().convertToFormat(QImage::Format_RGB32));
    });
    click(button);
    odbc::set_statement_observer({});
    ASSERT_EQ(at_statements.size(), 4u);
    for (std::size_t k = 0; k < at_statements.size(); ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(at_statements[k], idle);
        EXPECT_EQ(at_statements[k], rendered[k]) << "the surface shows the caption WORKING...";
    }
    EXPECT_EQ(button->caption(), main_window_layout::delete_caption);
}

}  // namespace
}  // namespace lootmaker
