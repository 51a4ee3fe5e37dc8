#pragma once

namespace lootmaker {

class Form1;

// Gives every NPC without a loot table one that holds a shared drop of simple items.
void repair_npcs_without_loot(Form1& form);

}  // namespace lootmaker
