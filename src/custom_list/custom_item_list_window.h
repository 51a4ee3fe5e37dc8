#pragma once

#include <QPixmap>
#include <QWidget>

#include "platform/controls.h"

namespace lootmaker {

// "List of Items": turns pasted text into the item list used instead of the category's items.
class CustomItemListWindow : public QWidget {
  public:
    CustomItemListWindow();
    void Form_Load() {}

    void ok_Click();
    void Command1_Click();
    void Command2_Click();

    MultiLineBox* customlist;
    CommandButton* ok;
    CommandButton* Command2;
    CommandButton* Command1;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    void unload();

    QPixmap background_;
};

}  // namespace lootmaker
