#include "maintenance/loot_repair.h"

#include "main_window/form1.h"

namespace lootmaker {

void repair_npcs_without_loot(Form1&) {}

}  // namespace lootmaker
