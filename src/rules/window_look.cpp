/*
 * Sets the font, then edits a copy of the box's palette so only the text and base colours change
 * before it is written back.
 */
#include "rules/window_look.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "platform/controls.h"
#include "platform/navy_surface.h"

namespace lootmaker {

void rule_box_look(MultiLineBox* box) {
    box->setFont(named_font("Verdana", 12));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, navy);
    box->setPalette(palette);
}

}  // namespace lootmaker
