#include "custom_list/pasted_item_list.h"

#include "platform/conversions.h"

namespace lootmaker {

std::vector<double> read_pasted_item_list(std::string_view text) {
    std::vector<double> values;
    if (text.empty()) {
        return values;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\r', start);
        const std::string_view piece = text.substr(
            start, end == std::string_view::npos ? std::string_view::npos : end - start);
        const std::size_t tab = piece.find('\t');
        values.push_back(
            number_from_text(tab == std::string_view::npos ? piece : piece.substr(tab + 1)));
        if (end == std::string_view::npos) {
            break;
        }
        start = end + 1;
    }
    return values;
}

}  // namespace lootmaker
