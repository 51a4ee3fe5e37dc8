#pragma once

namespace lootmaker {

struct DbSession;
struct LootState;

inline constexpr const char* rule_error_message =
    "Error in Query - check the field names and syntax";

// How many items of the selected category pass the rule in force. A query that the server
// refuses, or whose answer cannot be read, switches the rule off and throws Refusal; a failed
// connection or a lost server is no fault of the rule and passes on as it is.
double count_matching_items(LootState& loot, DbSession& session);

}  // namespace lootmaker
