#include "custom_list/remove_item_list.h"

#include "main_window/form1.h"

namespace lootmaker {

void remove_item_list(Form1&) {}

}  // namespace lootmaker
