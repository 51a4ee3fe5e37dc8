#pragma once

#include <cstdint>

namespace lootmaker {

// The place, 1 to count, of the candidate item that a draw of fraction in [0, 1) picks.
std::int64_t repair_item_position(float fraction, std::int64_t count);

}  // namespace lootmaker
