#include "loot/item_query.h"

#include "loot/loot_state.h"
#include "platform/conversions.h"

namespace lootmaker {

namespace {

std::string matching_items(const LootState& loot) {
    return " from items WHERE (" + itemtype_list(loot) + loot.rule_clause;
}

}  // namespace

std::string itemtype_list(const LootState& loot) {
    std::string list;
    int k = 1;
    while (k < item_type_places && loot.item_types[k] != -1 && loot.item_types[k + 1] != -1) {
        list += " itemtype=" + number_to_text(loot.item_types[k]) + " OR";
        ++k;
    }
    list += " itemtype=" + number_to_text(loot.item_types[k]) + ")";
    return list;
}

std::string item_query(const LootState& loot) {
    return "SELECT id" + matching_items(loot);
}

std::string item_count_query(const LootState& loot) {
    return "SELECT COUNT(id)" + matching_items(loot);
}

}  // namespace lootmaker
