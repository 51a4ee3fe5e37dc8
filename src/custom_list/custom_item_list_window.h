#pragma once

#include <QWidget>

namespace lootmaker {

// "List of Items": turns pasted text into the item list used instead of the category's items.
class CustomItemListWindow : public QWidget {
  public:
    CustomItemListWindow();
    void Form_Load() {}
};

}  // namespace lootmaker
