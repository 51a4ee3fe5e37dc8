/*
 * Resets every item_types place to -1, then copies the chosen category's codes from place 1; an
 * index out of range keeps the empty list and the old item_class_name.
 */
#include "main_window/loot_categories.h"

#include "database/module1.h"

namespace lootmaker {

void select_loot_category(int index) {
    for (int k = 1; k <= item_type_places; ++k) {
        item_types[k] = -1;
    }
    if (index < 0 || index >= static_cast<int>(loot_categories.size())) {
        return;
    }
    const LootCategory& category = loot_categories[index];
    int place = 1;
    for (const int code : category.item_types) {
        item_types[place++] = static_cast<std::int16_t>(code);
    }
    item_class_name = category.name;
}

}  // namespace lootmaker
