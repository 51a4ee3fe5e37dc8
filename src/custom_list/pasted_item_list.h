#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lootmaker {

// The values of a pasted item list, one per entry of the text: entries are cut at carriage
// returns only; an entry's value is the number after its first TAB, or its own leading number,
// or 0. An empty text has no entry.
std::vector<double> read_pasted_item_list(std::string_view text);

// How many entries read_pasted_item_list would give, without reading them.
std::size_t pasted_entry_count(std::string_view text);

}  // namespace lootmaker
