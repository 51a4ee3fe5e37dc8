#pragma once

#include <QPixmap>
#include <QWidget>
#include <string>

#include "platform/controls.h"
#include "platform/form_slot.h"

namespace lootmaker {

// MainWindow::custom_list_button (on_custom_list) while no pasted list is in force.
inline constexpr const char* no_custom_list_caption = "Custom Item List - NOTHING";

// The main window's buttons that follow the item list: the one that opens this window names the
// list in force, and the rules button is off while a pasted list is in force.
class ItemListButtons {
  public:
    virtual void show_item_list_caption(const std::string& caption) = 0;
    virtual void enable_rules(bool enabled) = 0;

  protected:
    ~ItemListButtons() = default;
};

// The main window registers its buttons while it lives.
void set_item_list_buttons(ItemListButtons* buttons);
ItemListButtons* item_list_buttons();

// "List of Items": turns pasted text into the item list used instead of the category's items.
class CustomItemListWindow : public QWidget {
  public:
    CustomItemListWindow();
    void load() {}

    void on_go();
    void on_clear_list();
    void on_nevermind();

    MultiLineBox* list_box;
    CommandButton* go_button;
    CommandButton* nevermind_button;
    CommandButton* clear_list_button;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void unload();

    QPixmap background_;
};

// The one window, reached from any window.
FormSlot<CustomItemListWindow>& custom_item_list_window();

}  // namespace lootmaker
