/*
 * Checks the rule window: its look and tab order, how the rule text reaches loot.rule_clause, how
 * it sits above the other windows, and how it is dragged. Opening loads the default rule and puts
 * it in force. After that, edits in the box take effect only when the box loses the focus to
 * another control or window. OK only closes the window, and Ignore clears the rule. Several tests
 * run the generator's item query afterwards to show the clause appended after the category
 * condition.
 */
#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QTest>

#include "database/db_session.h"
#include "loot/item_query.h"
#include "loot/loot_state.h"
#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "rules_fixture.h"
#include "support/captures.h"
#include "support/widgets.h"

namespace lootmaker {
namespace {

using RuleWindow = testing::RulesTest;

// The rule in force is the box text behind a leading " AND ", ready to append to a WHERE clause.
constexpr const char* default_clause = " AND reqlevel<=10 AND ac<=5";

// The generator's item query for the selected category with the rule in force.
std::string item_query_now(MainWindow* form) {
    // Refreshes the loot state's category from the checked control, so item_query sees the current
    // selection.
    form->select_checked_category();
    return item_query(loot);
}

TEST_F(RuleWindow, LooksAsDesigned) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "rules_window");
    EXPECT_EQ(w->windowTitle(), "Rules");
    EXPECT_EQ(w->size(), QSize(373, 268));
    EXPECT_EQ(w->pos(), QPoint(776, 742));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 0, 64));

    struct Control {
        QWidget* widget;
        const char* name;
        QRect rect;
        const char* caption;
    };
    // Rule_box is no push button, so its null caption is never compared.
    const Control controls[] = {
        {w->rule_box, "rule_box", {16, 16, 345, 193}, nullptr},
        {w->test_button, "test_button", {16, 216, 121, 33}, "Test Query"},
        {w->ok_button, "ok_button", {144, 216, 33, 33}, "OK"},
        {w->ignore_button, "ignore_button", {256, 216, 57, 33}, "Ignore"},
        {w->examples_button, "examples_button", {320, 216, 33, 33}, "?"},
    };
    for (const auto& c : controls) {
        EXPECT_EQ(c.widget->objectName(), c.name);
        EXPECT_EQ(c.widget->geometry(), c.rect) << c.name;
        if (auto* button = qobject_cast<QPushButton*>(c.widget)) {
            EXPECT_EQ(button->text(), c.caption);
            EXPECT_FALSE(button->isDefault()) << c.name;
            EXPECT_FALSE(button->autoDefault()) << c.name;
        }
    }
    EXPECT_EQ(w->rule_box->font().family(), "Verdana");
    EXPECT_EQ(w->rule_box->font().pixelSize(), 16);
    EXPECT_FALSE(w->rule_box->font().bold());
    EXPECT_EQ(w->rule_box->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(w->rule_box->palette().color(QPalette::Base), QColor(0, 0, 64));
    EXPECT_EQ(w->rule_box->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(w->rule_box->lineWrapMode(), QPlainTextEdit::WidgetWidth);

    // The tab order differs from the left-to-right order on screen, where test_button, ok_button,
    // ignore_button and examples_button sit at x 16, 144, 256 and 320.
    EXPECT_EQ(testing::tab_chain(w->rule_box),
              (std::vector<QWidget*>{w->rule_box, w->ignore_button, w->test_button,
                                     w->examples_button, w->ok_button}));
    EXPECT_EQ(QApplication::focusWidget(), w->rule_box);
}

TEST_F(RuleWindow, OpeningPutsTheDefaultRuleInForce) {
    // The clause stays empty until the window first loads.
    EXPECT_EQ(loot.rule_clause, "") << "no rule before the first opening";
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rule_box->value(), "reqlevel<=10 AND ac<=5");
    EXPECT_EQ(loot.rule_clause, default_clause);
}

TEST_F(RuleWindow, OkAtOnceLeavesTheDefaultRuleOnTheItemQuery) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    click(w->ok_button);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_EQ(loot.rule_clause, default_clause);
    // With category 0 selected, the condition itemtype=10 is followed directly by the clause.
    EXPECT_EQ(item_query_now(form),
              "SELECT id from items WHERE ( itemtype=10) AND reqlevel<=10 AND ac<=5");
}

TEST_F(RuleWindow, ExecuteDrawsOnlyItemsThatPassTheRule) {
    // An NPC for the generator to fill. Its loot table id 77 does not clash with anything the
    // fixture inserts.
    db->exec("INSERT INTO npc_types (id, name, level, loottable_id) VALUES (1, 'npc', 5, 77)");
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    click(w->ok_button);
    form->npc_share_box->setText("101");
    form->items_per_drop_box->setText("2");

    testing::StatementLog statements;
    click(form->execute_button);
    // Exactly one item query is sent, and it carries the rule.
    EXPECT_EQ(statements.starting_with("SELECT id from items"),
              std::vector<std::string>{
                  "SELECT id from items WHERE ( itemtype=10) AND reqlevel<=10 AND ac<=5"});
    // Of the four Armour items only 1 and 8 pass the default rule.
    EXPECT_EQ(db->column("SELECT item_id FROM lootdrop_entries ORDER BY item_id"),
              (std::vector<std::string>{"1", "8"}));
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
}

TEST_F(RuleWindow, AnEmptiedBoxLeavesTheRuleInForce) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    // Emptying the box and leaving it does not clear the rule. Blanks, in contrast, are taken as a
    // rule, as the refused-rule test shows.
    type_into(w->rule_box, "");
    ASSERT_EQ(w->rule_box->value(), "");
    click(w->ok_button);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_EQ(loot.rule_clause, default_clause);
}

TEST_F(RuleWindow, IgnoreSwitchesTheRuleOff) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "ac>=3");
    // Filled beforehand so that the expectation below proves Ignore clears it.
    session.sql = "SELECT 1";
    click(w->ignore_button);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_EQ(loot.rule_clause, "");
    EXPECT_EQ(session.sql, "");
    EXPECT_EQ(item_query_now(form), "SELECT id from items WHERE ( itemtype=10)");
}

TEST_F(RuleWindow, ReopeningReplacesTheOwnRuleByTheDefault) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "ac>=3");
    click(w->ok_button);
    // Leaving the box through OK applied the typed text.
    ASSERT_EQ(loot.rule_clause, " AND ac>=3");

    w = open_rules();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->rule_box->value(), "reqlevel<=10 AND ac<=5");
    EXPECT_EQ(loot.rule_clause, default_clause);
}

TEST_F(RuleWindow, RulesAgainWhileOpenRunsNoLoadStep) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "ac>=3");
    // Tab moves the focus out of the box, which puts the typed rule in force before "Rules" is
    // clicked again.
    QTest::keyClick(w->rule_box, Qt::Key_Tab);
    ASSERT_EQ(loot.rule_clause, " AND ac>=3");
    click(form->rules_button);
    // The window already loaded is reused, so neither the box nor the clause is reset to the
    // default.
    EXPECT_EQ(rules_window().get(), w);
    EXPECT_EQ(w->rule_box->value(), "ac>=3");
    EXPECT_EQ(loot.rule_clause, " AND ac>=3");
}

TEST_F(RuleWindow, TypingAloneChangesNothingUntilTheBoxLosesTheFocus) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "ac>=3");
    EXPECT_EQ(loot.rule_clause, default_clause);

    // A context menu leaves the focus in the box.
    QFocusEvent popup(QEvent::FocusOut, Qt::PopupFocusReason);
    QApplication::sendEvent(w->rule_box, &popup);
    EXPECT_EQ(loot.rule_clause, default_clause);

    QTest::keyClick(w->rule_box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->ignore_button);
    EXPECT_EQ(loot.rule_clause, " AND ac>=3");
}

TEST_F(RuleWindow, TurningToTheMainWindowPutsTheBoxInForce) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "damage>=2");
    // Activating another window takes the focus from the box, and that alone puts the box text in
    // force.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    EXPECT_EQ(loot.rule_clause, " AND damage>=2");
}

TEST_F(RuleWindow, ButtonsTakeTheFocusBeforeTheyAct) {
    // OK only closes the window: the box reaches the rule through the lost focus.
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "ac>=3");
    click(w->ok_button);
    EXPECT_EQ(loot.rule_clause, " AND ac>=3");

    // When the focus is on a button already, OK leaves the rule in force as it is.
    w = open_rules();
    ASSERT_NE(w, nullptr);
    type_into(w->rule_box, "ac>=4");
    QTest::keyClick(w->rule_box, Qt::Key_Tab);
    ASSERT_EQ(loot.rule_clause, " AND ac>=4");
    // Set behind the window's back: OK does not reread the box, so this value survives the click.
    loot.rule_clause = " AND ac>=9";
    click(w->ok_button);
    EXPECT_EQ(loot.rule_clause, " AND ac>=9");
}

TEST_F(RuleWindow, QuestionMarkOpensTheExamplesBehindTheRuleWindow) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    click(w->examples_button);
    RuleExamplesWindow* examples = rule_examples_window().get();
    ASSERT_NE(examples, nullptr);
    EXPECT_TRUE(examples->isVisible());
    // Without a parent and without the stays-on-top hint, the examples form its own top-level
    // window under the rule window.
    EXPECT_EQ(examples->parentWidget(), nullptr);
    EXPECT_FALSE(examples->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(loot.rule_clause, default_clause) << "the examples reach no rule";

    // At the start positions "Back" lies under the rule window.
    const QRect back(examples->back_button->mapToGlobal(QPoint(0, 0)),
                     examples->back_button->size());
    // The examples sit at (727, 311), so "Back" starts at about (887, 823). The rule window covers
    // x 776 to 1149 and y 742 to 1010, so it hides the whole 129 by 25 button.
    EXPECT_TRUE(w->frameGeometry().contains(back));

    // Closing the rule window leaves the examples open.
    click(w->ok_button);
    EXPECT_FALSE(rules_window().loaded());
    EXPECT_TRUE(rule_examples_window().loaded());
    EXPECT_TRUE(examples->isVisible());

    w = open_rules();
    ASSERT_NE(w, nullptr);
    // Ignore closes the rule window too, and it also leaves the examples loaded.
    click(w->ignore_button);
    EXPECT_TRUE(rule_examples_window().loaded());
}

// Which top-level window was raised last: without a window manager the stays-on-top hint does
// nothing, so the rule window itself must be raised after any other window comes up.
class LastRaised : public QObject {
  public:
    // Watches every object of the application and records the last top-level window whose stacking
    // order changed.
    LastRaised() { qApp->installEventFilter(this); }
    QWidget* window = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ZOrderChange && widget != nullptr && widget->isWindow()) {
            window = widget;
        }
        // Returning false lets each event continue to its target.
        return false;
    }
};

bool raised_last(const LastRaised& last, QWidget* window) {
    // Polls for up to two seconds, because a raise is delivered through the event loop.
    return QTest::qWaitFor([&] { return last.window == window; }, 2000);
}

TEST_F(RuleWindow, StaysAboveEveryOtherWindowThatComesUp) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    LastRaised last;

    click(w->examples_button);
    ASSERT_TRUE(rule_examples_window().loaded());
    // Even right after the examples come up, the rule window is the last one raised.
    EXPECT_TRUE(raised_last(last, w));

    // The examples window raised again, by "?" or by a click on it.
    last.window = nullptr;
    click(w->examples_button);
    EXPECT_TRUE(raised_last(last, w));
    last.window = nullptr;
    rule_examples_window().get()->activateWindow();
    rule_examples_window().get()->raise();
    EXPECT_TRUE(raised_last(last, w));

    // The main window and the custom item list window.
    last.window = nullptr;
    form->raise();
    form->activateWindow();
    EXPECT_TRUE(raised_last(last, w));
    last.window = nullptr;
    click(form->custom_list_button);
    EXPECT_TRUE(raised_last(last, w));

    // A closed rule window is no longer brought up.
    click(w->ok_button);
    last.window = nullptr;
    form->raise();
    QApplication::processEvents();
    // With the rule window closed, raising the main window leaves the main window last.
    EXPECT_EQ(last.window, static_cast<QWidget*>(form));
}

TEST_F(RuleWindow, LeftButtonAloneDragsTheWindow) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    const QPoint start = w->pos();
    w->on_mouse_move(1, 0, 100, 4);
    w->on_mouse_move(1, 0, 130, 14);
    // Moving from (100, 4) to (130, 14) shifts the window by (30, 10). Button values 2, 3 and 4
    // move nothing.
    EXPECT_EQ(w->pos(), start + QPoint(30, 10));
    for (int buttons : {2, 3, 4}) {
        const QPoint before = w->pos();
        w->on_mouse_move(buttons, 0, 100, 4);
        w->on_mouse_move(buttons, 0, 150, 44);
        EXPECT_EQ(w->pos(), before) << buttons;
    }
}

TEST_F(RuleWindow, DragStartsOnTheSurfaceOnly) {
    RulesWindow* w = open_rules();
    ASSERT_NE(w, nullptr);
    const auto drag = [](QWidget* target, QPoint from, QPoint to) {
        QTest::mousePress(target, Qt::LeftButton, {}, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), target->mapToGlobal(QPointF(to)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QTest::mouseRelease(target, Qt::LeftButton, {}, to);
    };
    QPoint before = w->pos();
    drag(w, {200, 5}, {220, 25});
    // A press near the top edge, away from the controls, drags the window by the mouse's (20, 20)
    // travel.
    EXPECT_EQ(w->pos(), before + QPoint(20, 20)) << "the top strip";

    before = w->pos();
    drag(w->rule_box->viewport(), {20, 20}, {60, 40});
    drag(w->ok_button, {5, 5}, {60, 60});  // released off the button: no click
    EXPECT_EQ(w->pos(), before) << "the box and the buttons";
}

}  // namespace
}  // namespace lootmaker
