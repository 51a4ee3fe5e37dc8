/*
 * Fixture helpers shared by the rule tests: the database is seeded with eight items, and the
 * helpers reach the windows by clicking as a user would. open_help builds on open_rules, and
 * type_into relies on both having waited until the window is active, because typing needs the
 * input focus.
 */
#include "rules_fixture.h"

#include <QPlainTextEdit>
#include <QTest>

#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"

namespace lootmaker::testing {

void RulesTest::SetUp() {
    // The base setup runs first so that db and form exist before the items are inserted.
    MainWindowTest::SetUp();
    // Armour (10) passing the default rule: 1 and 8; Weapon codes passing it: 4 and 7.
    db->exec(
        "INSERT INTO items (id, itemtype, name, reqlevel, ac) VALUES "
        "(1, 10, 'mesh tunic', 5, 3), (2, 10, 'mesh boots', 20, 3), "
        "(3, 10, 'bronze cap', 1, 8), (4, 1, 'bronze sword', 5, 0), "
        "(5, 2, 'bronze axe', 30, 0), (6, 8, 'bronze shield', 1, 2), "
        "(7, 45, 'iron fist', 1, 0), (8, 10, 'leather vest', 2, 2)");
}

RulesWindow* RulesTest::open_rules() {
    click(form->rules_button);
    RulesWindow* window = rules_window().get();
    // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
    // returning void. A missing window is reported and handed back as nullptr.
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        // Waiting for activation makes the box's initial focus real before any typing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}

RuleExamplesWindow* RulesTest::open_help() {
    RulesWindow* rule_window = open_rules();
    // Without a rule window there is no "?" to click, so nullptr passes straight through.
    if (rule_window == nullptr) {
        return nullptr;
    }
    click(rule_window->examples_button);
    RuleExamplesWindow* window = rule_examples_window().get();
    EXPECT_NE(window, nullptr);
    if (window != nullptr) {
        EXPECT_TRUE(QTest::qWaitForWindowActive(window));
    }
    return window;
}

void RulesTest::type_into(QWidget* box, const QString& text) {
    EXPECT_TRUE(box->hasFocus()) << "typing needs the input focus in the box";
    // Ctrl+A selects everything and Delete clears it, so an empty text leaves the box empty.
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

}  // namespace lootmaker::testing
