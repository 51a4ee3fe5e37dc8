#pragma once

#include <string>

#include "loot/loot_state.h"

namespace lootmaker {

// The itemtype list of the item queries, from item_types up to its first -1:
// " itemtype=c1 OR itemtype=c2 OR ... itemtype=cm)".
std::string itemtype_list(const ItemTypes& item_types);

// The items of the category that pass the rule: "SELECT id from items WHERE (" + itemtype list
// + rule_clause.
std::string item_query(const ItemTypes& item_types, const std::string& rule_clause);
std::string item_query(const LootState& loot);
// How many there are: the same with "SELECT COUNT(id)".
std::string item_count_query(const LootState& loot);

}  // namespace lootmaker
