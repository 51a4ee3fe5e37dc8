#pragma once

#include <QWidget>

namespace lootmaker {

// The window of rule examples.
class HelpWindow : public QWidget {
  public:
    HelpWindow();
    void Form_Load() {}
};

}  // namespace lootmaker
