/*
 * Builds the item query text from item_types and the rule clause.
 */
#include "main_window/item_query.h"

#include "database/module1.h"
#include "platform/conversions.h"

namespace lootmaker {

std::string itemtype_list() {
    std::string list;
    int k = 1;
    // With item_types 3, 5, -1 the loop adds " itemtype=3 OR" and the closing line adds "
    // itemtype=5)".
    while (k < item_type_places && item_types[k] != -1 && item_types[k + 1] != -1) {
        list += " itemtype=" + number_to_text(item_types[k]) + " OR";
        ++k;
    }
    list += " itemtype=" + number_to_text(item_types[k]) + ")";
    return list;
}

std::string item_query() {
    return "SELECT id from items WHERE (" + itemtype_list() + rule_clause;
}

}  // namespace lootmaker
