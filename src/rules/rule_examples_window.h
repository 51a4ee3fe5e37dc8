#pragma once

#include <QWidget>

#include "platform/controls.h"
#include "platform/form_slot.h"

namespace lootmaker {

class WindowDrag;

// The window of rule examples, for the user to read; nothing here reaches the rule in force.
class RuleExamplesWindow : public QWidget {
  public:
    RuleExamplesWindow();

    void load();
    void on_mouse_move(int buttons, int shift, int x, int y);
    void on_back();

    MultiLineBox* examples_box;
    CommandButton* back_button;

  private:
    WindowDrag* drag_;
};

// The one window, reached from any window.
FormSlot<RuleExamplesWindow>& rule_examples_window();

}  // namespace lootmaker
