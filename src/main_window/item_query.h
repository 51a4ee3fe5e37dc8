#pragma once

#include <string>

namespace lootmaker {

// The itemtype list of the item queries, from item_types up to its first -1:
// " itemtype=c1 OR itemtype=c2 OR ... itemtype=cm)".
std::string itemtype_list();

// "SELECT id from items WHERE (" + itemtype list + rule_clause.
std::string item_query();

}  // namespace lootmaker
