#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

namespace lootmaker {

// The values of a pasted item list, one per piece of the text: pieces are cut at carriage
// returns only; a piece's value is the number after its first TAB, or its own leading number,
// or 0. An empty text has no piece.
std::vector<double> read_pasted_item_list(std::string_view text);

// How many pieces read_pasted_item_list would give, without reading them.
std::size_t pasted_piece_count(std::string_view text);

}  // namespace lootmaker
