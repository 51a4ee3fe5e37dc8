#pragma once

class QWidget;

namespace lootmaker {

class MultiLineBox;

// The rule boxes: Verdana 12 pt, white text on navy.
void rule_box_look(MultiLineBox* box);

}  // namespace lootmaker
