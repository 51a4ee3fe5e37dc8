#pragma once

#include <string>

namespace lootmaker {

struct DbSession;

// Runs a largest-id query on the session's conn (through its sql and rs) and gives that id plus 1;
// an empty table has no largest id and counts as 0, so its first row gets id 1.
double next_id(DbSession& session, const std::string& largest_id_query);

}  // namespace lootmaker
