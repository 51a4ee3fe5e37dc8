#include "rules/window_look.h"

#include <QColor>
#include <QPalette>
#include <QWidget>

#include "platform/controls.h"

namespace lootmaker {

namespace {
const QColor navy(0, 0, 64);
}

void navy_surface(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, navy);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

void rule_box_look(MultiLineBox* box) {
    box->setFont(named_font("Verdana", 12));
    QPalette palette = box->palette();
    palette.setColor(QPalette::Text, Qt::white);
    palette.setColor(QPalette::Base, navy);
    box->setPalette(palette);
}

}  // namespace lootmaker
