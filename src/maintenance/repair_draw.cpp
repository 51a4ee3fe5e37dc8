#include "maintenance/repair_draw.h"

#include <algorithm>

#include "loot/drop_drawing.h"

namespace lootmaker {

// A game database often has a unique key on (lootdrop_id, item_id): a repeated item would
// break the repair's insert.
std::vector<std::int32_t> draw_repair_items(const std::vector<std::int32_t>& candidates) {
    const auto id_at = [&](int p) { return candidates[static_cast<std::size_t>(p - 1)]; };
    const int positions = static_cast<int>(candidates.size());
    // Four different ids are enough to know: a set of every candidate would cost more than the
    // candidates themselves.
    return draw_distinct_ids(positions, distinct_ids(positions, id_at, repair_items), id_at);
}

}  // namespace lootmaker
