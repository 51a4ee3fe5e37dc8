#include "maintenance/drop_deletion.h"

#include "main_window/form1.h"

namespace lootmaker {

void delete_generated_drops(Form1&) {}

}  // namespace lootmaker
