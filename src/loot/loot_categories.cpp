/*
 * Loads one category from loot_categories into the loot state. Every itemtype place is set to -1
 * first, so the copied codes end at a -1 and an unknown index leaves no codes.
 */
#include "loot/loot_categories.h"

#include "loot/loot_state.h"

namespace lootmaker {

void select_loot_category(LootState& loot, int index) {
    for (int k = 1; k <= item_type_places; ++k) {
        loot.item_types[k] = -1;
    }
    if (index < 0 || index >= static_cast<int>(loot_categories.size())) {
        return;
    }
    const LootCategory& category = loot_categories[index];
    int place = 1;
    for (const int code : category.item_types) {
        loot.item_types[place++] = static_cast<std::int16_t>(code);
    }
    loot.item_class_name = category.name;
}

}  // namespace lootmaker
