#include "maintenance/drop_statistics.h"

#include "main_window/form1.h"

namespace lootmaker {

void show_drop_statistics(Form1&) {}

}  // namespace lootmaker
