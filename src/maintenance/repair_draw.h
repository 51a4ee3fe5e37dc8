#pragma once

#include <cstdint>
#include <vector>

namespace lootmaker {

inline constexpr int repair_items = 4;

// The items of the repair lootdrop, drawn from the candidate ids as the generator draws a
// drop's: repair_items distinct ones, or each distinct candidate once when there are fewer. Goes on
// with the random sequence as it stands.
std::vector<std::int32_t> draw_repair_items(const std::vector<std::int32_t>& candidates);

}  // namespace lootmaker
