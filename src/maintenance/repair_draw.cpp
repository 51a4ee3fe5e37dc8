#include "maintenance/repair_draw.h"

#include <algorithm>

#include "loot/drop_drawing.h"
#include "platform/conversions.h"

namespace lootmaker {

// A game database often has a unique key on (lootdrop_id, item_id): a repeated item would
// break the repair's insert.
std::vector<std::int32_t> draw_repair_items(const std::vector<Value>& candidates) {
    const auto id_at = [&](int p) {
        return round_to_int32(candidates[static_cast<std::size_t>(p - 1)].as_number());
    };
    const int positions = static_cast<int>(candidates.size());
    return draw_distinct_ids(positions, std::min(repair_items, distinct_ids(positions, id_at)),
                             id_at);
}

}  // namespace lootmaker
