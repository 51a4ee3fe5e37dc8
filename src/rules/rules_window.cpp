#include "rules/rules_window.h"

namespace lootmaker {

RulesWindow::RulesWindow() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("rules"));
    setWindowTitle(QStringLiteral("Rules"));
    setFixedSize(373, 268);
    move(776, 742);
}

}  // namespace lootmaker
