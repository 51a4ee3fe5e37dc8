/*
 * Splits pasted text at carriage returns and reads one number per piece. pasted_entry_count gives
 * the same count by counting separators alone, so a caller can check the size before reading.
 */
#include "custom_list/pasted_item_list.h"

#include <algorithm>

#include "platform/conversions.h"

namespace lootmaker {

std::vector<double> read_pasted_item_list(std::string_view text) {
    std::vector<double> values;
    if (text.empty()) {
        return values;
    }
    // Reserving the exact count means the loop below never reallocates.
    values.reserve(pasted_entry_count(text));
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\r', start);
        const std::string_view entry = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t tab = entry.find('\t');
        values.push_back(
            number_from_text(tab == std::string_view::npos ? entry : entry.substr(tab + 1)));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return values;
}

std::size_t pasted_entry_count(std::string_view text) {
    if (text.empty()) {
        return 0;
    }
    // Example: "1\r2\r" holds two carriage returns, so it has 3 entries, the last one empty.
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\r')) + 1;
}

}  // namespace lootmaker
