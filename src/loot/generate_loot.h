#pragma once

#include <cstdint>
#include <string>

#include "loot/loot_state.h"

namespace lootmaker {

struct DbSession;
class Progress;

// What one run takes once at its start, so that a change made while it lets events run cannot
// rename or resize the drops that follow.
struct RunSettings {
    std::string level_low;
    std::string level_high;
    std::int16_t npc_perc = 0;  // an NPC gets a drop when its roll of 1 to 100 is below this
    double lootdrop_perc = 0;
    double loottable_perc = 0;
    int per_drop = 0;
    // The loot category: the item query and the drop names both come from this one choice.
    ItemTypes item_types{};
    std::string category_name;

    // Takes the category that the loot state holds now.
    void take_category(const LootState& loot) {
        item_types = loot.item_types;
        category_name = loot.item_class_name;
    }
};

// New random loot drops of the selected category (or the pasted list in custom mode) for a
// share of the NPCs of the level range: each picked NPC's loot table gets one drop named after
// the range and the category. Throws Refusal before anything is written when the items or the
// NPCs cannot make a drop. Gives the number of drops written.
int generate_loot(LootState& loot, DbSession& session, const RunSettings& run, Progress& progress);

}  // namespace lootmaker
