#pragma once

class QWidget;

namespace lootmaker {

class MultiLineBox;

// The navy (RGB 0, 0, 64) window surface behind the controls.
void navy_surface(QWidget* window);

// The rule boxes: Verdana 12 pt, white text on navy; Tab moves to the next control.
void rule_box_look(MultiLineBox* box);

}  // namespace lootmaker
