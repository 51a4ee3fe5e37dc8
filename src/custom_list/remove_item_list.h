#pragma once

namespace lootmaker {

class Form1;

// "Remove Item List": back to the category's items.
void remove_item_list(Form1& form);

}  // namespace lootmaker
