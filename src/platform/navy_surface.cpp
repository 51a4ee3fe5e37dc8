/*
 * Gives the window's background role navy, and autofill makes Qt paint it behind child controls.
 */
#include "platform/navy_surface.h"

#include <QPalette>
#include <QWidget>

namespace lootmaker {

void navy_surface(QWidget* window) {
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, navy);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
}

}  // namespace lootmaker
