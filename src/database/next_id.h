#pragma once

#include <string>

namespace lootmaker {

// Runs a largest-id query on conn (through sql and rs) and gives that id plus 1; an empty
// table has no largest id and counts as 0, so its first row gets id 1.
double next_id(const std::string& largest_id_query);

}  // namespace lootmaker
