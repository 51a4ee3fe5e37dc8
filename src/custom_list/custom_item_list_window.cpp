#include "custom_list/custom_item_list_window.h"

namespace lootmaker {

CustomItemListWindow::CustomItemListWindow() {
    setObjectName(QStringLiteral("Custom_item_list"));
    setWindowTitle(QStringLiteral("List of Items"));
    resize(374, 307);
}

}  // namespace lootmaker
