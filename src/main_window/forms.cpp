#include "main_window/forms.h"

#include <QPointer>

#include "custom_list/custom_item_list_window.h"
#include "main_window/form1.h"
#include "rules/help_window.h"
#include "rules/rules_window.h"

namespace lootmaker {

namespace {
QPointer<Form1> main_window;
}

Form1& form1() {
    return *main_window;
}
void set_form1(Form1* window) {
    main_window = window;
}

FormSlot<RulesWindow>& rules() {
    static FormSlot<RulesWindow> slot;
    return slot;
}

FormSlot<HelpWindow>& help() {
    static FormSlot<HelpWindow> slot;
    return slot;
}

FormSlot<CustomItemListWindow>& custom_item_list() {
    static FormSlot<CustomItemListWindow> slot;
    return slot;
}

}  // namespace lootmaker
