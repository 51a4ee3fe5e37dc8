#pragma once

namespace lootmaker {

class Form1;

// "Show Stats": counts the generated drops per level range and category.
void show_drop_statistics(Form1& form);

// Fills the count columns lvls(1) to lvls(8), one level list entry after the other.
void determine_custom_item_drop_stats(Form1& form);

}  // namespace lootmaker
