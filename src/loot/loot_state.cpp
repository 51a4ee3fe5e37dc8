/*
 * Switches the item list between pasted values and the category's items. Each switch clears places
 * 1 to 32767, and pasted values past place 32767 are dropped.
 */
#include "loot/loot_state.h"

#include <algorithm>

namespace lootmaker {

void LootState::use_pasted_list(const std::vector<double>& values) {
    // This call also resets the custom flag, so the flag has to be set after it.
    remove_item_list();
    custom_list_active = true;
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), item_list_places),
                item_list.begin() + 1);
}

void LootState::remove_item_list() {
    std::fill(item_list.begin() + 1, item_list.begin() + 1 + item_list_places, 0.0);
    custom_list_active = false;
}

}  // namespace lootmaker
