#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "database/db_connection.h"

namespace lootmaker {

struct DbSession;
struct LootState;

// Opens a fresh connection, begins the unit of work of one new drop on it and reads the next
// lootdrop id (the largest id plus 1, or 1 in an empty table) into lootdrop_id. The inserts of
// the drop follow on the session's conn; they take effect when the returned unit is committed.
std::unique_ptr<Transaction> lootdrop(LootState& loot, DbSession& session);

// Fills drop_items places 1 to count with distinct ids drawn at random from item_list places 1
// to item_count, every ordered choice as likely as the product of how often each id occurs.
// Reseeds the generator first. Throws when the list cannot give that many distinct ids.
void generate_random_unique_list_for_drop(LootState& loot, int count);

// Draws that failed whole draws may use, all together, before the drawing of one drop turns
// to draw_distinct_ids_directly: about a millisecond, and hundreds of whole draws of 100 items.
inline constexpr long redraw_budget = 10'000;

// count distinct ids drawn from positions 1 to positions, id_at giving the whole id at a
// position: positions without replacement, and the whole draw again when two of them hold the
// same id. Goes on with the random sequence as it stands. When failed draws have used up the
// budget, the ids come from draw_distinct_ids_directly, which gives each result the chance
// that a passing whole draw gives it. Throws when the positions hold fewer than count different
// ids.
std::vector<std::int32_t> draw_distinct_ids(int positions, int count,
                                            const std::function<std::int32_t(int)>& id_at,
                                            long budget = redraw_budget);

// The same result as draw_distinct_ids, every ordered choice as likely as the product of how
// often each of its ids occurs, but drawn at once whatever the list: the set of ids by those
// products, then its order. Time grows with positions, not with how rare a passing draw is.
// Throws when the positions hold fewer than count different ids.
std::vector<std::int32_t> draw_distinct_ids_directly(int positions, int count,
                                                     const std::function<std::int32_t(int)>& id_at);
// How many different ids positions 1 to `positions` hold, counting no further than `enough`.
int distinct_ids(int positions, const std::function<std::int32_t(int)>& id_at,
                 int enough = std::numeric_limits<int>::max());

// How many different ids item_list places 1 to item_count hold, as the drawing compares them.
int distinct_item_ids(const LootState& loot);

}  // namespace lootmaker
