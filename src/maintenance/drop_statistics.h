#pragma once

namespace lootmaker {

class Form1;

// "Show Stats": counts the generated drops per level range and category.
void show_drop_statistics(Form1& form);

}  // namespace lootmaker
