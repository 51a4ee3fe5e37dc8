#pragma once

#include "custom_list/custom_item_list_window.h"
#include "rules/help_window.h"
#include "rules/rules_window.h"

namespace lootmaker {

class Form1;

// The main window, reached by its name from any window of its own folder and the tests; the
// other windows reach theirs through their own headers.
Form1& form1();
void set_form1(Form1* window);

}  // namespace lootmaker
