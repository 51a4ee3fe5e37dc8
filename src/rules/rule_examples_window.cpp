/*
 * Builds the fixed-size frameless window that shows the example rules, reached through the
 * rule_examples_window() slot. load fills its box from rule_examples(), and on_mouse_move hands
 * moves to the WindowDrag. Back unloads the window through that same slot, so a later show builds
 * and loads a new one.
 */
#include "rules/rule_examples_window.h"

#include "platform/window_drag.h"
#include "rules/rule_examples.h"
#include "rules/window_look.h"

namespace lootmaker {

FormSlot<RuleExamplesWindow>& rule_examples_window() {
    static FormSlot<RuleExamplesWindow> slot;
    return slot;
}

RuleExamplesWindow::RuleExamplesWindow()
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint), drag_(new WindowDrag(this)) {
    setObjectName(QStringLiteral("rule_examples_window"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(442, 550);
    move(727, 311);
    navy_surface(this);

    examples_box = new MultiLineBox(this, "examples_box", {40, 24, 345, 473});
    rule_box_look(examples_box);
    back_button = new CommandButton(this, "back_button", {160, 512, 129, 25}, "Back");

    QWidget::setTabOrder(examples_box, back_button);
    examples_box->setFocus();

    QObject::connect(back_button, &QPushButton::clicked, this, [this] { on_back(); });
}

void RuleExamplesWindow::load() {
    examples_box->set_value(rule_examples());
}

void RuleExamplesWindow::on_mouse_move(int buttons, int, int x, int y) {
    // mapToGlobal turns the window point into the screen point that the drag measures from.
    drag_->mouse_move(buttons, mapToGlobal(QPoint(x, y)));
}

void RuleExamplesWindow::on_back() {
    // Hides the window and schedules its deletion; the slot forgets it first, so a later load
    // builds it anew.
    rule_examples_window().unload();
}

}  // namespace lootmaker
