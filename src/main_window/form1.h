#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>

#include "custom_list/custom_item_list_window.h"
#include "platform/controls.h"

namespace lootmaker {

class WindowDrag;

// The main window. Controls keep their design names; the handlers of the command buttons are in
// form1_commands.cpp, around operations that know no window.
class Form1 : public QWidget, private ItemListButtons {
  public:
    Form1();
    ~Form1() override;

    // Start-up: fills the level list, reads db.ini (throws FatalError when it is invalid), sets
    // the level range, the statistics row titles and the number of items per drop.
    void Form_Load();
    void level_Click();
    void item_max_Change();
    void Form_MouseMove(int buttons, int shift, int x, int y);
    void quit_Click();
    void Command1_Click();
    void Command2_Click();
    void Command3_Click();
    void Command4_Click();
    void Command5_Click();
    void Command6_Click();
    void clearlist_Click();
    void Generate_item_class_sql();

    Label* Label8;
    ClickSpot* quit;
    Label* Label1;
    ListBox* level;
    CommandButton* Command1;
    Label* Label2;
    std::array<OptionButton*, 12> op{};
    Label* Label4;
    TextBox* perc_of_npcs;
    Label* Label9;
    TextBox* loottable_percentx;
    Label* Label3;
    TextBox* item_max;
    Label* Label7;
    TextBox* lootdrop_percentx;
    CommandButton* Command2;
    CommandButton* Command5;
    CommandButton* Command6;
    CommandButton* clearlist;
    Label* lx;
    Line progress;
    CommandButton* Command3;
    Label* Label5;
    Label* Label6;
    Label* statistical;
    std::array<Label*, 9> lvls{};  // 1 to 8
    CommandButton* Command4;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void show_item_list_caption(const std::string& caption) override;
    void enable_rules(bool enabled) override;

    void build_labels();
    void build_inputs();
    void build_buttons();
    void set_tab_order();

    QPixmap background_;
    WindowDrag* drag_;
    bool centred_ = false;
};

}  // namespace lootmaker
