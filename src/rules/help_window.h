#pragma once

#include <QWidget>

#include "platform/controls.h"
#include "platform/form_slot.h"

namespace lootmaker {

class WindowDrag;

// The window of rule examples, for the user to read; nothing here reaches the rule in force.
class HelpWindow : public QWidget {
  public:
    HelpWindow();

    void Form_Load();
    void Form_MouseMove(int buttons, int shift, int x, int y);
    void Command1_Click();

    MultiLineBox* r;
    CommandButton* Command1;

  private:
    WindowDrag* drag_;
};

// The window, reached by its name from any window.
FormSlot<HelpWindow>& help();

}  // namespace lootmaker
