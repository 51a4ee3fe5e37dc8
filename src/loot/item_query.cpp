/*
 * Builds the SQL that selects the items of a loot category: an OR of itemtype tests closed by a
 * parenthesis, then the rule clause, behind either SELECT id or SELECT COUNT(id).
 */
#include "loot/item_query.h"

#include "platform/conversions.h"

namespace lootmaker {

namespace {

std::string matching_items(const ItemTypes& item_types, const std::string& rule_clause) {
    return " from items WHERE (" + itemtype_list(item_types) + rule_clause;
}

}  // namespace

std::string itemtype_list(const ItemTypes& item_types) {
    std::string list;
    int k = 1;
    // Stops at the last code before the first -1, or at place 16, so that code gets no trailing
    // OR. Codes 10, 11, -1 give " itemtype=10 OR itemtype=11)". With -1 in place 1 the only term
    // is itemtype=-1.
    while (k < item_type_places && item_types[k] != -1 && item_types[k + 1] != -1) {
        list += " itemtype=" + number_to_text(item_types[k]) + " OR";
        ++k;
    }
    list += " itemtype=" + number_to_text(item_types[k]) + ")";
    return list;
}

std::string item_query(const ItemTypes& item_types, const std::string& rule_clause) {
    return "SELECT id" + matching_items(item_types, rule_clause);
}

std::string item_query(const LootState& loot) {
    return item_query(loot.item_types, loot.rule_clause);
}

std::string item_count_query(const LootState& loot) {
    return "SELECT COUNT(id)" + matching_items(loot.item_types, loot.rule_clause);
}

}  // namespace lootmaker
