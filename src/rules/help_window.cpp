#include "rules/help_window.h"

namespace lootmaker {

HelpWindow::HelpWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("help"));
    setWindowTitle(QStringLiteral("Form2"));
    setFixedSize(442, 550);
    move(727, 311);
}

}  // namespace lootmaker
