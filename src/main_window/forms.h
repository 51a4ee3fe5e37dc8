#pragma once

#include "platform/form_slot.h"

namespace lootmaker {

class Form1;
class RulesWindow;
class HelpWindow;
class CustomItemListWindow;

// The windows of the program, each reached by its name from any window.
Form1& form1();
void set_form1(Form1* window);
FormSlot<RulesWindow>& rules();
FormSlot<HelpWindow>& help();
FormSlot<CustomItemListWindow>& custom_item_list();

}  // namespace lootmaker
