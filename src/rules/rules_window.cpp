#include "rules/rules_window.h"

#include <QFocusEvent>
#include <QPainter>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "platform/command_lock.h"
#include "platform/runtime.h"
#include "platform/window_drag.h"
#include "platform/window_stacking.h"
#include "rules/help_window.h"
#include "rules/rule_examples.h"
#include "rules/test_query.h"
#include "rules/window_look.h"

namespace lootmaker {

FormSlot<RulesWindow>& rules() {
    static FormSlot<RulesWindow> slot;
    return slot;
}

RulesWindow::RulesWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint),
      background_(QStringLiteral(":/resources/panel_background.png")),
      drag_(new WindowDrag(this)) {
    setObjectName(QStringLiteral("rules"));
    setWindowTitle(QStringLiteral("Rules"));
    setFixedSize(373, 268);
    move(776, 742);
    navy_surface(this);

    r = new MultiLineBox(this, "r", {16, 16, 345, 193});
    rule_box_look(r);
    Command3 = new CommandButton(this, "Command3", {16, 216, 121, 33}, test_caption);
    ok = new CommandButton(this, "ok", {144, 216, 33, 33}, "OK");
    Command2 = new CommandButton(this, "Command2", {256, 216, 57, 33}, "Ignore");
    Command1 = new CommandButton(this, "Command1", {320, 216, 33, 33}, "?");

    QWidget::setTabOrder(r, Command2);
    QWidget::setTabOrder(Command2, Command3);
    QWidget::setTabOrder(Command3, Command1);
    QWidget::setTabOrder(Command1, ok);
    r->setFocus();

    // The test asks the server, so it waits while a long command of the main window runs.
    CommandLock::guard(Command3);
    r->installEventFilter(this);

    QObject::connect(ok, &QPushButton::clicked, this, [this] { ok_Click(); });
    QObject::connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    QObject::connect(Command3, &QPushButton::clicked, this, [this] { Command3_Click(); });
    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void RulesWindow::Form_Load() {
    keep_in_front(this);
    r->set_value(r->value() + default_rule);
    if (!r->value().empty()) {
        loot.rule_clause = " AND " + r->value();
    }
}

void RulesWindow::Form_MouseMove(int buttons, int, int x, int y) {
    drag_->mouse_move(buttons, mapToGlobal(QPoint(x, y)));
}

void RulesWindow::r_LostFocus() {
    if (!r->value().empty()) {
        loot.rule_clause = " AND " + r->value();
    }
}

void RulesWindow::ok_Click() {
    rules().unload();
}

void RulesWindow::Command2_Click() {
    loot.rule_clause.clear();
    r->set_value("");
    session.sql.clear();
    rules().unload();
}

void RulesWindow::Command3_Click() {
    // The test lets no events through while it connects and counts.
    WaitCursor wait;
    test_query(*Command3);
}

void RulesWindow::Command1_Click() {
    help().show();
}

void RulesWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawPixmap(0, 0, background_);
}

bool RulesWindow::eventFilter(QObject* watched, QEvent* event) {
    // A context menu of the box leaves the input focus where it is.
    if (watched == r && event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        r_LostFocus();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace lootmaker
