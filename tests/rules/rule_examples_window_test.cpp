/*
 * Checks the rule examples window reached through the "?" button of the rule window: the exact
 * text it shows, its fixed look and tab order, what "Back" and a second "?" do with edits, and how
 * it can be dragged. Each test opens the window through the fixture's open_help, so the rule
 * window stays open behind it throughout.
 */
#include <QApplication>
#include <QMouseEvent>
#include <QTest>

#include "loot/loot_state.h"
#include "rules/rule_examples.h"
#include "rules/rule_examples_window.h"
#include "rules/rules_window.h"
#include "rules_fixture.h"

namespace lootmaker {
namespace {

using RuleExamples = testing::RulesTest;

// The sixteen lines as the user reads them.
const std::vector<std::string> example_lines = {
    "reqlevel<=10 AND ac<=5",
    "",
    "aint>=1 AND aint<=10",
    "",
    "aint>=1 AND aint<=10 OR ",
    "awis>=1 AND awis<=10",
    "",
    "reqlevel<=10 AND damage<=5",
    "",
    "name like 'obsidian%' OR ac>=15 AND ac<=20",
    "",
    "name like 'banded%' OR",
    "",
    "name like 'mesh%' OR",
    "",
    "name like 'bronze%'",
};

// Splits text into the lines that each end in CR LF, dropping the terminators. Any text after the
// last CR LF fails the expectation and is left out of the result. Empty text gives no lines and
// passes.
std::vector<std::string> lines_ended_by_crlf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    // start jumps past the two-character CR LF, so the next search begins at the following line.
    for (std::size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2) {
        lines.push_back(text.substr(start, end - start));
    }
    EXPECT_EQ(start, text.size()) << "text after the last CR LF";
    return lines;
}

TEST_F(RuleExamples, BoxHoldsExactlyTheSixteenLines) {
    RuleExamplesWindow* w = open_help();
    ASSERT_NE(w, nullptr);
    const std::string text = w->examples_box->value();
    // 215 characters of line text plus sixteen CR LF pairs of two characters each.
    EXPECT_EQ(text.size(), 247u);
    EXPECT_EQ(lines_ended_by_crlf(text), example_lines);
    EXPECT_TRUE(text.ends_with("name like 'bronze%'\r\n"));
    EXPECT_EQ(text.find('\t'), std::string::npos);
    // The box shows rule_examples() unchanged, so both come from the same text.
    EXPECT_EQ(rule_examples(), text);
    // Index 4 is the fifth line, whose trailing blank before the line end must survive.
    EXPECT_EQ(lines_ended_by_crlf(text).at(4), "aint>=1 AND aint<=10 OR ")
        << "line 5 keeps its blank";
}

TEST_F(RuleExamples, LooksAsDesigned) {
    RuleExamplesWindow* w = open_help();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->objectName(), "rule_examples_window");
    EXPECT_EQ(w->windowTitle(), "Form2");
    EXPECT_EQ(w->size(), QSize(442, 550));
    EXPECT_EQ(w->pos(), QPoint(727, 311));
    EXPECT_TRUE(w->windowFlags() & Qt::FramelessWindowHint);
    EXPECT_FALSE(w->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_EQ(w->palette().color(QPalette::Window), QColor(0, 0, 64));

    EXPECT_EQ(w->examples_box->objectName(), "examples_box");
    EXPECT_EQ(w->examples_box->geometry(), QRect(40, 24, 345, 473));
    EXPECT_EQ(w->examples_box->font().family(), "Verdana");
    EXPECT_EQ(w->examples_box->font().pixelSize(), 16);
    EXPECT_EQ(w->examples_box->palette().color(QPalette::Text), QColor(Qt::white));
    EXPECT_EQ(w->examples_box->palette().color(QPalette::Base), QColor(0, 0, 64));
    EXPECT_EQ(w->back_button->objectName(), "back_button");
    EXPECT_EQ(w->back_button->geometry(), QRect(160, 512, 129, 25));
    EXPECT_EQ(w->back_button->text(), "Back");
    EXPECT_FALSE(w->back_button->isDefault());
    EXPECT_FALSE(w->back_button->autoDefault());
    // The focus starts in the box and Tab cycles between only the box and "Back".
    EXPECT_EQ(QApplication::focusWidget(), w->examples_box);
    QTest::keyClick(w->examples_box, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->back_button);
    QTest::keyClick(w->back_button, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), w->examples_box);
}

TEST_F(RuleExamples, BackDiscardsEditsAndReachesNoRule) {
    RuleExamplesWindow* w = open_help();
    ASSERT_NE(w, nullptr);
    // Taken before typing so the test can show that nothing typed in the examples reaches the
    // rule.
    const std::string rule_before = loot.rule_clause;
    type_into(w->examples_box, "ac>=99");
    click(w->back_button);
    EXPECT_FALSE(rule_examples_window().loaded());
    EXPECT_EQ(loot.rule_clause, rule_before);

    // "Back" closes only the examples window, so the rule window's "?" can bring up a fresh one
    // showing the original text.
    ASSERT_TRUE(rules_window().loaded());
    click(rules_window().get()->examples_button);
    ASSERT_TRUE(rule_examples_window().loaded());
    EXPECT_EQ(rule_examples_window().get()->examples_box->value(), rule_examples());
}

TEST_F(RuleExamples, QuestionMarkAgainKeepsTheEdits) {
    RuleExamplesWindow* w = open_help();
    ASSERT_NE(w, nullptr);
    type_into(w->examples_box, "my own notes");
    click(rules_window().get()->examples_button);
    // A second "?" while the window is loaded returns the same instance instead of loading a new
    // one.
    EXPECT_EQ(rule_examples_window().get(), w);
    EXPECT_EQ(w->examples_box->value(), "my own notes");
}

TEST_F(RuleExamples, LeftButtonAloneDragsTheWindow) {
    RuleExamplesWindow* w = open_help();
    ASSERT_NE(w, nullptr);
    const QPoint start = w->pos();
    // The window moves by the difference between the two points: (0, 60) minus (10, 10) gives
    // (-10, 50). Button values 2 and 3 move nothing.
    w->on_mouse_move(1, 0, 10, 10);
    w->on_mouse_move(1, 0, 0, 60);
    EXPECT_EQ(w->pos(), start + QPoint(-10, 50));
    for (int buttons : {2, 3}) {
        const QPoint before = w->pos();
        w->on_mouse_move(buttons, 0, 10, 10);
        w->on_mouse_move(buttons, 0, 50, 50);
        EXPECT_EQ(w->pos(), before) << buttons;
    }

    // Real presses: the margin drags, the box does not.
    QPoint before = w->pos();
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10));
    // A move event names no triggering button, so the held left button appears only in the buttons
    // argument.
    QMouseEvent move(QEvent::MouseMove, QPointF(30, 40), w->mapToGlobal(QPointF(30, 40)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
    QTest::mouseRelease(w, Qt::LeftButton, {}, QPoint(30, 40));
    // Pressed at (10, 10) on the margin and moved to (30, 40), the window follows by (20, 30).
    EXPECT_EQ(w->pos(), before + QPoint(20, 30));

    before = w->pos();
    QTest::mousePress(w->examples_box->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent on_box(QEvent::MouseMove, QPointF(50, 50),
                       w->examples_box->viewport()->mapToGlobal(QPointF(50, 50)), Qt::NoButton,
                       Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w->examples_box->viewport(), &on_box);
    QTest::mouseRelease(w->examples_box->viewport(), Qt::LeftButton, {}, QPoint(50, 50));
    // A press and move on the box's viewport leave the window where it was.
    EXPECT_EQ(w->pos(), before);
}

}  // namespace
}  // namespace lootmaker
