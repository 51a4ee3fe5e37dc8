#include "main_window/generator.h"

#include "main_window/form1.h"

namespace lootmaker {

void execute_generation(Form1&) {}

}  // namespace lootmaker
