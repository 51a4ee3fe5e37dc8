/*
 * Builds the fixed-size frameless window of rule examples, reached through the help() slot.
 * Form_Load fills its box from rule_examples(), and Form_MouseMove hands moves to the WindowDrag.
 * Back unloads the window through the same slot.
 */
#include "rules/help_window.h"

#include "platform/window_drag.h"
#include "rules/rule_examples.h"
#include "rules/window_look.h"

namespace lootmaker {

FormSlot<HelpWindow>& help() {
    static FormSlot<HelpWindow> slot;
    return slot;
}

HelpWindow::HelpWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), drag_(new WindowDrag(this)) {
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(442, 550);
    move(727, 311);
    navy_surface(this);

    r = new MultiLineBox(this, "r", {40, 24, 345, 473});
    rule_box_look(r);
    Command1 = new CommandButton(this, "Command1", {160, 512, 129, 25}, "Back");

    QWidget::setTabOrder(r, Command1);
    r->setFocus();

    QObject::connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
}

void HelpWindow::Form_Load() {
    r->set_value(rule_examples());
}

void HelpWindow::Form_MouseMove(int buttons, int, int x, int y) {
    // x and y are window points; mapToGlobal gives the screen point that the drag compares with
    // its start.
    drag_->mouse_move(buttons, mapToGlobal(QPoint(x, y)));
}

void HelpWindow::Command1_Click() {
    // The window is hidden and deleted later, and the slot holds none until it is next loaded.
    help().unload();
}

}  // namespace lootmaker
