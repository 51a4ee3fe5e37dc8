#include "maintenance/repair_draw.h"

#include <cmath>

namespace lootmaker {

std::int64_t repair_item_position(float fraction, std::int64_t count) {
    // In double precision: a single-precision product could round up to count itself.
    return static_cast<std::int64_t>(
               std::floor(static_cast<double>(fraction) * static_cast<double>(count))) +
           1;
}

}  // namespace lootmaker
