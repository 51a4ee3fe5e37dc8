/*
 * A QPointer holds the main window, turning null once that window is destroyed.
 */
#include "main_window/forms.h"

#include <QPointer>

#include "main_window/form1.h"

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

}  // namespace lootmaker
