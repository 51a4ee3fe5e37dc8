#pragma once

#include <array>
#include <initializer_list>

namespace lootmaker {

struct LootState;

struct LootCategory {
    const char* caption;                    // the option's text in the main window
    std::initializer_list<int> item_types;  // items.itemtype codes, in query order
    const char* name;                       // ends the generated drop names
    const char* statistics_name;            // the statistics row, which counts drops by it
};

inline constexpr std::size_t loot_category_count = 12;

// The eighth category's statistics row spells its name with a small letter.
inline const std::array<LootCategory, loot_category_count> loot_categories = {{
    {"Armour", {10}, "armour", "armour"},
    {"Weapon", {1, 2, 3, 4, 5, 45, 7, 0, 19, 35}, "weapon", "weapon"},
    {"Higher LVL Misc", {11, 17, 19, 31, 32, 33, 34}, "higher lvl misc", "higher lvl misc"},
    {"All LVL Misc", {0, 40, 42, 36, 37, 39, 52}, "All lvl misc", "All lvl misc"},
    {"Shields", {8}, "shields", "shields"},
    {"General Food Items", {14, 15}, "General Food Items", "General Food Items"},
    {"Spells/Songs", {20}, "Spells/Songs", "Spells/Songs"},
    {"Potions", {21}, "Potions", "potions"},
    {"Drums/Arrows/Crafted Rings",
     {26, 27, 29},
     "Drums/Arrows/Crafted Rings",
     "Drums/Arrows/Crafted Rings"},
    {"Drinks/Ales", {37}, "Ales/Drinks", "Ales/Drinks"},
    {"idols,charms,trinkets", {52}, "idols charms trinkets", "idols charms trinkets"},
    {"high level augment items/Solvents",
     {54, 55},
     "high level augment items/Solvents",
     "high level augment items/Solvents"},
}};

// Fills item_types (ended by -1) and item_class_name from the category at this index; with -1,
// no category: every place -1 and the name unchanged.
void select_loot_category(LootState& loot, int index);

}  // namespace lootmaker
