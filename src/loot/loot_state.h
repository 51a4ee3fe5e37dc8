#pragma once

// What the loot commands work from: the level range, the loot category, the item rule and the
// item list, with the drop that the generator is building.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace lootmaker {

inline constexpr int item_list_places = 32767;  // places 1 to 32767
inline constexpr int item_type_places = 16;     // places 1 to 16
inline constexpr int drop_item_places = 100;    // as many as the items-per-drop field allows

// A loot category's itemtype codes from place 1, ended by -1.
using ItemTypes = std::array<std::int16_t, item_type_places + 1>;

struct LootState {
    // The level range, from the level list.
    std::string level_low;
    std::string level_high;

    // The loot category: its itemtype codes from place 1, ended by -1, and its name.
    ItemTypes item_types{};
    std::string item_class_name;

    // Empty, or " AND " and the rule text.
    std::string rule_clause;

    // Candidate item ids from place 1: the category's items, or the pasted list in custom mode.
    std::vector<double> item_list = std::vector<double>(item_list_places + 1, 0.0);
    bool custom_list_active = false;
    std::int16_t item_count = 0;  // places 1 to item_count are in use

    std::int16_t items_per_drop = 0;
    std::int32_t lootdrop_id = 0;
    std::array<std::int32_t, drop_item_places + 1> drop_items{};

    // Custom mode with these values (as many as the list holds) from place 1; the other places 0.
    void use_pasted_list(const std::vector<double>& values);
    // Back to the category's items: every place 0.
    void remove_item_list();
};

// The shared instance; tests start afresh by assigning a new one.
inline LootState loot;

}  // namespace lootmaker
