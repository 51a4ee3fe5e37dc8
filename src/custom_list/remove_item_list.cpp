/*
 * Zeroes item_list places 1 through item_list_places, leaving place 0 untouched, then clears the
 * flag, enables Command5 and restores Command6's caption.
 */
#include "custom_list/remove_item_list.h"

#include <algorithm>

#include "database/module1.h"
#include "main_window/form1.h"
#include "main_window/form1_layout.h"
#include "platform/message_box.h"

namespace lootmaker {

void remove_item_list(Form1& form) {
    std::fill(item_list.begin() + 1, item_list.begin() + 1 + item_list_places, 0.0);
    form.Command5->setEnabled(true);
    custom_list_active = false;
    show_message("Custom List Deleted!");
    form.Command6->set_caption(form1_layout::no_custom_list_caption);
}

}  // namespace lootmaker
