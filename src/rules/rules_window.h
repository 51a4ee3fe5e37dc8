#pragma once

#include <QWidget>

namespace lootmaker {

// "Rules": holds, tests and puts in force the extra SQL condition on the item query.
class RulesWindow : public QWidget {
  public:
    RulesWindow();
    void Form_Load() {}
};

}  // namespace lootmaker
