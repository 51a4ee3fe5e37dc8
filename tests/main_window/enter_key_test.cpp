// Return and keypad Enter on a focused button of any window run its command, as Space does.
#include <QApplication>
#include <QTest>
#include <algorithm>
#include <memory>
#include <string>
#include <tuple>

#include "custom_list/custom_item_list_window.h"
#include "loot/loot_state.h"
#include "maintenance/maintenance_sql.h"
#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

struct Key {
    const char* name;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
};

// Keypad Enter arrives as Key_Enter with KeypadModifier, and the main Return key as Key_Return
// with no modifier.
const Key keys[] = {
    {"Return", Qt::Key_Return, Qt::NoModifier},
    {"KeypadEnter", Qt::Key_Enter, Qt::KeypadModifier},
};

class EnterKey : public testing::MainWindowTest {
  public:
    struct Case {
        const char* name;
        // Opens the button's window as the user does and gives the button.
        CommandButton* (*open)(EnterKey&);
        // Whether the button's command has run.
        bool (*ran)(EnterKey&);
    };
    static const Case cases[];

  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Seeds one item with reqlevel 1 and ac 1. The rules window's query reqlevel<=10 AND ac<=5
        // then matches exactly one item, which the TestQuery case's message shows.
        db->exec(
            "INSERT INTO items (id, itemtype, name, reqlevel, ac) VALUES (1, 10, 'mesh', 1, 1)");
        statements = std::make_unique<testing::StatementLog>();
    }
    void TearDown() override {
        // The statement log is dropped before the base fixture tears down.
        statements.reset();
        MainWindowTest::TearDown();
    }

    // Gives the button the input focus in its active window, then presses the key there.
    void press(CommandButton* button, const Key& key) {
        QWidget* window = button->window();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        button->setFocus(Qt::TabFocusReason);
        ASSERT_TRUE(button->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), key.key, key.modifiers);
        QApplication::processEvents();
    }

    bool sent(const std::string& prefix) const {
        return !statements->starting_with(prefix).empty();
    }
    bool said(const std::string& text) const {
        return std::find(log->messages.begin(), log->messages.end(), text) != log->messages.end();
    }
    // rfind with position 0 only matches at the start, so this is a starts-with test over the
    // logged messages.
    bool said_beginning(const std::string& text) const {
        return std::any_of(log->messages.begin(), log->messages.end(),
                           [&](const std::string& m) { return m.rfind(text, 0) == 0; });
    }

    // Opens the rules window through the main form's button, as a user would, and returns it.
    RulesWindow* rule_window() {
        click(form->rules_button);
        return rules_window().get();
    }
    RuleExamplesWindow* examples_window() {
        click(rule_window()->examples_button);
        return rule_examples_window().get();
    }
    CustomItemListWindow* list_window() {
        click(form->custom_list_button);
        return custom_item_list_window().get();
    }

    std::unique_ptr<testing::StatementLog> statements;
};

// ListGo runs with an empty list box and expects -1 items. ListClear first types "7\r\n" so that
// clearing the box is visible. The RulesOk and RulesIgnore checks tell the two buttons apart by
// whether rule_clause ends up filled.
const EnterKey::Case EnterKey::cases[] = {
    {"DeleteDrops", [](EnterKey& t) { return t.form->delete_button; },
     [](EnterKey& t) { return t.sent("SELECT id from lootdrop WHERE"); }},
    {"Execute", [](EnterKey& t) { return t.form->execute_button; },
     [](EnterKey& t) { return t.sent("SELECT id from items WHERE"); }},
    {"ShowStats", [](EnterKey& t) { return t.form->show_stats_button; },
     [](EnterKey& t) { return t.form->status_label->caption() == ">Ready"; }},
    {"Repair", [](EnterKey& t) { return t.form->repair_button; },
     [](EnterKey& t) { return t.sent(maintenance_sql::npcs_without_loot_query); }},
    {"Rules", [](EnterKey& t) { return t.form->rules_button; },
     [](EnterKey&) { return rules_window().loaded(); }},
    {"CustomItemList", [](EnterKey& t) { return t.form->custom_list_button; },
     [](EnterKey&) { return custom_item_list_window().loaded(); }},
    {"RemoveItemList", [](EnterKey& t) { return t.form->remove_list_button; },
     [](EnterKey& t) { return t.said("Custom List Deleted!"); }},
    {"TestQuery", [](EnterKey& t) { return t.rule_window()->test_button; },
     [](EnterKey& t) { return t.said("Query Passed: 1 items match criteria"); }},
    {"RulesOk", [](EnterKey& t) { return t.rule_window()->ok_button; },
     [](EnterKey&) { return !rules_window().loaded() && !loot.rule_clause.empty(); }},
    {"RulesIgnore", [](EnterKey& t) { return t.rule_window()->ignore_button; },
     [](EnterKey&) { return !rules_window().loaded() && loot.rule_clause.empty(); }},
    {"RuleExamples", [](EnterKey& t) { return t.rule_window()->examples_button; },
     [](EnterKey&) { return rule_examples_window().loaded(); }},
    {"ExamplesBack", [](EnterKey& t) { return t.examples_window()->back_button; },
     [](EnterKey&) { return !rule_examples_window().loaded() && rules_window().loaded(); }},
    {"ListGo", [](EnterKey& t) { return t.list_window()->go_button; },
     [](EnterKey& t) { return t.said("Custom List Created [-1 items]"); }},
    {"ListNevermind", [](EnterKey& t) { return t.list_window()->nevermind_button; },
     [](EnterKey&) { return !custom_item_list_window().loaded(); }},
    {"ListClear",
     [](EnterKey& t) {
         CustomItemListWindow* w = t.list_window();
         w->list_box->set_value("7\r\n");
         return w->clear_list_button;
     },
     [](EnterKey&) {
         return custom_item_list_window().loaded() &&
                custom_item_list_window().get()->list_box->value().empty();
     }},
};

// The two ints index cases and keys, so every button is tried with both keys.
class EnterKeyOnButton : public EnterKey,
                         public ::testing::WithParamInterface<std::tuple<int, int>> {};

TEST_P(EnterKeyOnButton, RunsItsCommand) {
    const Case& c = cases[std::get<0>(GetParam())];
    const Key& key = keys[std::get<1>(GetParam())];
    CommandButton* button = c.open(*this);
    ASSERT_NE(button, nullptr);
    // Proves that opening the window alone did not already run the command.
    ASSERT_FALSE(c.ran(*this)) << "ran before the key";
    press(button, key);
    // On failure, every message and statement is printed, to show what the key did instead.
    EXPECT_TRUE(c.ran(*this)) << testing::joined(log->messages)
                              << testing::joined(statements->statements);
}

// With 15 cases and 2 keys this gives 30 tests, named like Execute_Return.
INSTANTIATE_TEST_SUITE_P(
    EveryWindow, EnterKeyOnButton,
    ::testing::Combine(::testing::Range(0, static_cast<int>(std::size(EnterKey::cases))),
                       ::testing::Range(0, static_cast<int>(std::size(keys)))),
    [](const ::testing::TestParamInfo<std::tuple<int, int>>& info) {
        return std::string(EnterKey::cases[std::get<0>(info.param)].name) + "_" +
               keys[std::get<1>(info.param)].name;
    });

// No button is a default button: Enter in a multi-line box starts a new line and presses
// nothing.
TEST_F(EnterKey, EnterInAMultiLineBoxStartsANewLine) {
    RulesWindow* w = rule_window();
    ASSERT_TRUE(QTest::qWaitForWindowActive(w));
    // The rules window opens with the focus in the rule box.
    ASSERT_TRUE(w->rule_box->hasFocus());
    // Ctrl+End moves to the end of the text, so each key adds one \r\n at the end instead of
    // splitting the rule.
    QTest::keyClick(w->rule_box, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(w->rule_box, Qt::Key_Return);
    QTest::keyClick(w->rule_box, Qt::Key_Enter, Qt::KeypadModifier);
    QApplication::processEvents();
    EXPECT_EQ(w->rule_box->value(), "reqlevel<=10 AND ac<=5\r\n\r\n");
    // Both windows stay as they were and nothing is logged, which shows that neither key pressed a
    // button.
    EXPECT_TRUE(rules_window().loaded());
    EXPECT_FALSE(rule_examples_window().loaded());
    EXPECT_TRUE(log->messages.empty());
}

}  // namespace
}  // namespace lootmaker
