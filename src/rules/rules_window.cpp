/*
 * Builds the frameless Rules window and keeps loot.rule_clause as " AND " plus the box text,
 * setting it in load and whenever the box loses focus other than to its own context menu. An empty
 * box never clears the clause; only Ignore does, along with the box and session.sql, before
 * unloading the window. OK unloads and leaves the clause in force. Test Query hands its
 * lock-guarded button to test_query, and ? shows the single examples window.
 */
#include "rules/rules_window.h"

#include <QFocusEvent>
#include <QPainter>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "platform/command_lock.h"
#include "platform/window_drag.h"
#include "platform/window_stacking.h"
#include "rules/rule_examples.h"
#include "rules/rule_examples_window.h"
#include "rules/test_query.h"
#include "rules/window_look.h"

namespace lootmaker {

// A function-local static, so the slot is built on the first call and every later call returns
// that same slot.
FormSlot<RulesWindow>& rules_window() {
    static FormSlot<RulesWindow> slot;
    return slot;
}

RulesWindow::RulesWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      background_(QStringLiteral(":/resources/panel_background.png")),
      drag_(new WindowDrag(this)) {
    setObjectName(QStringLiteral("rules_window"));
    setWindowTitle(QStringLiteral("Rules"));
    setFixedSize(373, 268);
    move(776, 742);
    navy_surface(this);

    rule_box = new MultiLineBox(this, "rule_box", {16, 16, 345, 193});
    rule_box_look(rule_box);
    test_button = new CommandButton(this, "test_button", {16, 216, 121, 33}, test_caption);
    ok_button = new CommandButton(this, "ok_button", {144, 216, 33, 33}, "OK");
    ignore_button = new CommandButton(this, "ignore_button", {256, 216, 57, 33}, "Ignore");
    examples_button = new CommandButton(this, "examples_button", {320, 216, 33, 33}, "?");

    // Focus moves box, Ignore, Test, ?, OK, which is not the left-to-right order of the buttons.
    QWidget::setTabOrder(rule_box, ignore_button);
    QWidget::setTabOrder(ignore_button, test_button);
    QWidget::setTabOrder(test_button, examples_button);
    QWidget::setTabOrder(examples_button, ok_button);
    rule_box->setFocus();

    // The test asks the server, so it waits while a long command of the main window runs.
    CommandLock::guard(test_button);
    // The window filters the box's events so that a focus-out can refresh the rule clause; see
    // eventFilter.
    rule_box->installEventFilter(this);

    QObject::connect(ok_button, &QPushButton::clicked, this, [this] { on_ok(); });
    QObject::connect(ignore_button, &QPushButton::clicked, this, [this] { on_ignore(); });
    QObject::connect(test_button, &QPushButton::clicked, this, [this] { on_test_query(); });
    QObject::connect(examples_button, &QPushButton::clicked, this, [this] { on_examples(); });
}

void RulesWindow::load() {
    keep_in_front(this);
    // Appends default_rule to whatever the box already holds, so each load adds it once more after
    // any earlier text.
    rule_box->set_value(rule_box->value() + default_rule);
    if (!rule_box->value().empty()) {
        loot.rule_clause = " AND " + rule_box->value();
    }
}

void RulesWindow::on_mouse_move(int buttons, int, int x, int y) {
    // The drag helper works in screen coordinates, so the window-relative point is mapped to
    // global first.
    drag_->mouse_move(buttons, mapToGlobal(QPoint(x, y)));
}

void RulesWindow::on_rule_box_lost_focus() {
    if (!rule_box->value().empty()) {
        loot.rule_clause = " AND " + rule_box->value();
    }
}

void RulesWindow::on_ok() {
    rules_window().unload();
}

void RulesWindow::on_ignore() {
    loot.rule_clause.clear();
    rule_box->set_value("");
    session.sql.clear();
    rules_window().unload();
}

void RulesWindow::on_test_query() {
    test_query(*test_button);
}

void RulesWindow::on_examples() {
    rule_examples_window().show();
}

void RulesWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

bool RulesWindow::eventFilter(QObject* watched, QEvent* event) {
    // A context menu of the box leaves the input focus where it is.
    if (watched == rule_box && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        on_rule_box_lost_focus();
    }
    // The base result is returned, so the box still receives the focus-out itself.
    return QWidget::eventFilter(watched, event);
}

}  // namespace lootmaker
