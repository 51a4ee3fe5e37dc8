/*
 * Checks the rule window's "Test Query" button. It counts the items of the selected category with
 * the box text as the rule, sending SELECT COUNT(id) with the same WHERE clause the generator
 * would use. It then reports the count, or it switches the rule off when the server refuses the
 * query. The tests also cover the button's caption while it works, what OK does after a failed
 * test, a failed connection, a lost server, and the button being disabled while a long command
 * holds the command lock.
 */
#include <QApplication>
#include <QTest>

#include "database/db_session.h"
#include "database/odbc.h"
#include "loot/loot_state.h"
#include "platform/command_lock.h"
#include "rules/rules_window.h"
#include "rules_fixture.h"
#include "support/captures.h"

namespace lootmaker {
namespace {

using TestQuery = testing::RulesTest;

constexpr const char* query_error = "Error in Query - check the field names and syntax";

// Only the count statements matter here. The log may also hold other statements sent during a
// click.
std::vector<std::string> count_queries(const testing::StatementLog& statements) {
    return statements.starting_with("SELECT COUNT(id)");
}

TEST_F(TestQuery, CountsTheSelectedCategoryWithTheRuleInForce) {
    struct Case {
        int category;
        const char* query;
    };
    const Case cases[] = {
        {0, "SELECT COUNT(id) from items WHERE ( itemtype=10) AND reqlevel<=10 AND ac<=5"},
        {1,
         "SELECT COUNT(id) from items WHERE ( itemtype=1 OR itemtype=2 OR itemtype=3 OR "
         "itemtype=4 OR itemtype=5 OR itemtype=45 OR itemtype=7 OR itemtype=0 OR itemtype=19 OR "
         "itemtype=35) AND reqlevel<=10 AND ac<=5"},
    };
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    for (const auto& c : cases) {
        // Each category gets its own statement log and cleared messages, so every pass checks only
        // its own click.
        select_category(c.category);
        testing::StatementLog statements;
        log->messages.clear();
        click(w->test_button);
        EXPECT_EQ(count_queries(statements), std::vector<std::string>{c.query});
        EXPECT_EQ(session.sql, c.query);
        // Two Armour items, 1 and 8, and two weapon-code items, 4 and 7, pass the default rule, so
        // both passes report 2.
        EXPECT_EQ(log->messages, std::vector<std::string>{"Query Passed: 2 items match criteria"});
        EXPECT_EQ(w->test_button->caption(), "Test Query");
        EXPECT_EQ(loot.rule_clause, " AND reqlevel<=10 AND ac<=5");
        EXPECT_TRUE(w->isVisible());
        // The count's recordset is closed again, while the connection stays open for the next
        // test.
        EXPECT_FALSE(session.rs.is_open());
        ASSERT_NE(session.conn, nullptr);
        EXPECT_TRUE(session.conn->is_open()) << "the test's connection stays open";
    }
    EXPECT_TRUE(log->program_ends.empty());
}

TEST_F(TestQuery, CaptionReadsWorkingWhileTheQueryRuns) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    std::vector<std::string> captions;
    odbc::set_statement_observer([&](std::string_view statement) {
        if (statement.starts_with("SELECT COUNT(id)")) {
            captions.push_back(w->test_button->caption());
        }
    });
    click(w->test_button);
    // Removed before the assertions so the observer does not outlive captions and w, which it
    // captures by reference.
    odbc::set_statement_observer({});
    EXPECT_EQ(captions, std::vector<std::string>{"Working.."});
    EXPECT_EQ(w->test_button->caption(), "Test Query");
}

TEST_F(TestQuery, OrAtTheTopLevelIsNotEnclosed) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    // The rule is appended without parentheses, and SQL binds AND tighter than OR, so the second
    // name test matches across every item type.
    type_into(w->rule_box, "name like 'mesh%' OR name like 'bronze%'");
    testing::StatementLog statements;
    click(w->test_button);
    EXPECT_EQ(count_queries(statements),
              std::vector<std::string>{"SELECT COUNT(id) from items WHERE ( itemtype=10) AND name "
                                       "like 'mesh%' OR name like 'bronze%'"});
    // Armour named mesh (1, 2) and every bronze item of any type (3, 4, 5, 6).
    EXPECT_EQ(log->messages, std::vector<std::string>{"Query Passed: 6 items match criteria"});
}

TEST_F(TestQuery, ARuleOverSeveralLinesKeepsItsLineBreaks) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "reqlevel<=10");
    // Return puts a line break into the box, and it reaches both the clause and the statement as
    // CR LF.
    QTest::keyClick(w->rule_box, Qt::Key_Return);
    QTest::keyClicks(w->rule_box, "AND ac<=5");
    testing::StatementLog statements;
    click(w->test_button);
    EXPECT_EQ(loot.rule_clause, " AND reqlevel<=10\r\nAND ac<=5");
    EXPECT_EQ(
        count_queries(statements),
        std::vector<std::string>{
            "SELECT COUNT(id) from items WHERE ( itemtype=10) AND reqlevel<=10\r\nAND ac<=5"});
    EXPECT_EQ(log->messages, std::vector<std::string>{"Query Passed: 2 items match criteria"});
}

TEST_F(TestQuery, ARuleMatchingNothingPassesAndStays) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "reqlevel>1000");
    click(w->test_button);
    // A count of zero still passes, and the rule stays in force.
    EXPECT_EQ(log->messages, std::vector<std::string>{"Query Passed: 0 items match criteria"});
    EXPECT_EQ(loot.rule_clause, " AND reqlevel>1000");
}

TEST_F(TestQuery, RefusedRulesSwitchTheRuleOff) {
    struct Case {
        const char* rule;
        const char* sent_clause;
    };
    const Case cases[] = {
        {"colour='red'", " AND colour='red'"},  // no such column
        {"   ", " AND    "},                    // blanks count as a rule
        {"ac>=", " AND ac>="},                  // broken syntax
    };
    // Each case reopens the window, so every typed rule replaces a freshly loaded default.
    for (const auto& c : cases) {
        RulesWindow* w = open_rules();
        ASSERT_NE(w, nullptr);
        type_into(w->rule_box, c.rule);
        testing::StatementLog statements;
        log->messages.clear();
        click(w->test_button);
        EXPECT_EQ(count_queries(statements),
                  std::vector<std::string>{"SELECT COUNT(id) from items WHERE ( itemtype=10)" +
                                           std::string(c.sent_clause)});
        EXPECT_EQ(log->messages, std::vector<std::string>{query_error}) << c.rule;
        EXPECT_EQ(w->test_button->caption(), "Test Query");
        EXPECT_EQ(loot.rule_clause, "") << c.rule;
        EXPECT_EQ(session.sql, "");
        EXPECT_EQ(w->rule_box->value(), c.rule) << "the box keeps the rule";
        EXPECT_TRUE(w->isVisible());
        EXPECT_FALSE(session.rs.is_open());
        EXPECT_TRUE(log->program_ends.empty());
        // Closes the window so the next case starts from a new load.
        click(w->ok_button);
    }
}

TEST_F(TestQuery, StackedStatementsAreRefused) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "1=1; DELETE FROM items");
    click(w->test_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{query_error});
    EXPECT_EQ(loot.rule_clause, "");
    // All eight seeded items remain, so the DELETE after the semicolon never ran.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM items"), 8);
}

TEST_F(TestQuery, OkRightAfterAFailedTestKeepsTheRuleOff) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "colour='red'");
    click(w->test_button);
    ASSERT_EQ(loot.rule_clause, "");
    // Clicking "Test Query" left the focus on that button. OK therefore causes no focus-out from
    // the box, and the rule stays off.
    ASSERT_EQ(QApplication::focusWidget(), w->test_button);
    click(w->ok_button);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_EQ(loot.rule_clause, "");
}

TEST_F(TestQuery, BoxThenOkAfterAFailedTestPutsTheBoxBackInForce) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "colour='red'");
    click(w->test_button);
    ASSERT_EQ(loot.rule_clause, "");
    // Putting the focus back in the box means OK's click takes it away again, so the refused text
    // is applied once more without a test.
    QTest::mouseClick(w->rule_box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    ASSERT_EQ(QApplication::focusWidget(), w->rule_box);
    click(w->ok_button);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_EQ(loot.rule_clause, " AND colour='red'");
}

TEST_F(TestQuery, AFailedConnectionStaysFatal) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    // An altered host makes the connection fail, which shows the connection message and ends the
    // program with code 1.
    session.host = "127.0.0.1;PORT=1";
    click(w->test_button);
    EXPECT_EQ(log->messages, std::vector<std::string>{connection_failed_message});
    EXPECT_EQ(log->program_ends, std::vector<int>{1});
    EXPECT_EQ(loot.rule_clause, " AND reqlevel<=10 AND ac<=5");
}

TEST_F(TestQuery, WaitsWhileALongCommandRuns) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    {
        // While the scope holds the command lock, only "Test Query" is disabled. Leaving the scope
        // enables it again.
        CommandLock::Scope long_command;
        EXPECT_FALSE(w->test_button->isEnabled());
        EXPECT_TRUE(w->ok_button->isEnabled());
        EXPECT_TRUE(w->ignore_button->isEnabled());
    }
    EXPECT_TRUE(w->test_button->isEnabled());
}

TEST_F(TestQuery, ALostServerIsNoFaultOfTheRule) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    click(w->test_button);
    ASSERT_EQ(log->messages, std::vector<std::string>{"Query Passed: 2 items match criteria"});
    // The server drops the program's connection between two tests.
    for (const std::string& id :
         db->column("SELECT id FROM information_schema.processlist WHERE db = '" + db->name() +
                    "' AND id <> CONNECTION_ID()")) {
        db->exec("KILL " + id);
    }
    log->messages.clear();
    click(w->test_button);
    ASSERT_EQ(log->messages.size(), 1u);
    // rfind from position 0 is a prefix test, so the message must start with the run-time error
    // text. The rule stays in force.
    EXPECT_EQ(log->messages[0].rfind("Run-time error '", 0), 0u) << log->messages[0];
    EXPECT_EQ(loot.rule_clause, " AND reqlevel<=10 AND ac<=5");
    EXPECT_EQ(w->test_button->caption(), "Test Query");
}

}  // namespace
}  // namespace lootmaker
