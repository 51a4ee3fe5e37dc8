#pragma once

class QWidget;

namespace lootmaker {

// Keeps a window above the program's other windows. The stays-on-top hint needs a window
// manager that honours it; without one, the window is raised again whenever another window of
// the program is shown, raised or activated. A hidden window is left where it is.
void keep_in_front(QWidget* window);

}  // namespace lootmaker
