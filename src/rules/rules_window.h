#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/controls.h"
#include "platform/form_slot.h"

namespace lootmaker {

class WindowDrag;

// "Rules": holds, tests and puts in force the extra SQL condition on the item query.
class RulesWindow : public QWidget {
  public:
    RulesWindow();

    // Topmost, and the default rule into the box and in force.
    void Form_Load();
    void Form_MouseMove(int buttons, int shift, int x, int y);
    void r_LostFocus();
    void ok_Click();
    void Command2_Click();
    void Command3_Click();
    void Command1_Click();

    MultiLineBox* r;
    CommandButton* Command3;
    CommandButton* ok;
    CommandButton* Command2;
    CommandButton* Command1;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPixmap background_;
    WindowDrag* drag_;
};

// The window, reached by its name from any window.
FormSlot<RulesWindow>& rules();

}  // namespace lootmaker
