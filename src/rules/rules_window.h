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
    void load();
    void on_mouse_move(int buttons, int shift, int x, int y);
    void on_rule_box_lost_focus();
    void on_ok();
    void on_ignore();
    void on_test_query();
    void on_examples();

    MultiLineBox* rule_box;
    CommandButton* test_button;
    CommandButton* ok_button;
    CommandButton* ignore_button;
    CommandButton* examples_button;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QPixmap background_;
    WindowDrag* drag_;
};

// The one window, reached from any window.
FormSlot<RulesWindow>& rules_window();

}  // namespace lootmaker
