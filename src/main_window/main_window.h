#pragma once

#include <QPixmap>
#include <QWidget>
#include <array>

#include "custom_list/custom_item_list_window.h"
#include "loot/loot_categories.h"
#include "main_window/main_window_layout.h"
#include "platform/controls.h"

namespace lootmaker {

class WindowDrag;

// The main window. The handlers of the command buttons are in main_window_commands.cpp, around
// operations that know no window.
class MainWindow : public QWidget, private ItemListButtons {
  public:
    MainWindow();
    ~MainWindow() override;

    // Start-up: fills the level list, reads db.ini (throws FatalError when it is invalid), sets
    // the level range, the statistics row titles and the number of items per drop.
    void load();
    void on_level_click();
    void on_items_per_drop_change();
    void on_mouse_move(int buttons, int shift, int x, int y);
    void on_close_spot();
    void on_delete();
    void on_execute();
    void on_show_stats();
    void on_repair();
    void on_rules();
    void on_custom_list();
    void on_remove_list();
    void select_checked_category();

    Label* version_label;
    ClickSpot* close_spot;
    Label* level_heading;
    ListBox* level_list;
    CommandButton* delete_button;
    Label* category_heading;
    std::array<OptionButton*, loot_category_count> category_options{};
    Label* npc_share_label;
    TextBox* npc_share_box;
    Label* loottable_share_label;
    TextBox* loottable_share_box;
    Label* items_per_drop_label;
    TextBox* items_per_drop_box;
    Label* lootdrop_share_label;
    TextBox* lootdrop_share_box;
    CommandButton* execute_button;
    CommandButton* rules_button;
    CommandButton* custom_list_button;
    CommandButton* remove_list_button;
    Label* status_label;
    Line progress_line;
    CommandButton* show_stats_button;
    Label* statistics_heading;
    Label* level_titles_label;
    Label* category_titles_label;
    // Column k counts the drops of level list entry k, from 1.
    std::array<Label*, main_window_layout::level_entries.size() + 1> count_labels{};
    CommandButton* repair_button;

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
