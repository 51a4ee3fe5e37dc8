#pragma once

namespace lootmaker {

class Form1;

// "Execute": new random loot drops for a share of the NPCs of the selected level range.
void execute_generation(Form1& form);

}  // namespace lootmaker
