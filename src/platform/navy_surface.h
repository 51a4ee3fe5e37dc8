#pragma once

#include <QColor>

class QWidget;

namespace lootmaker {

// The windows' dark blue, behind their controls and in their boxes.
inline const QColor navy(0, 0, 64);

// Fills the window's surface with navy behind its controls.
void navy_surface(QWidget* window);

}  // namespace lootmaker
