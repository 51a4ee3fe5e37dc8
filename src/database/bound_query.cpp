/*
 * Builds the readable text of a BoundQuery by putting each value, quoted, where the next ? of its
 * shape stands.
 */
#include "database/bound_query.h"

namespace lootmaker {

std::string BoundQuery::text() const {
    std::string text;
    std::size_t next = 0;
    for (const char c : shape) {
        // A ? met after every value is used stays as it is.
        if (c != '?' || next == values.size()) {
            text += c;
            continue;
        }
        text += '\'';
        for (const char v : values[next]) {
            text += v;
            // Example: the value it's comes out as 'it''s'.
            if (v == '\'') {
                text += '\'';
            }
        }
        text += '\'';
        ++next;
    }
    return text;
}

}  // namespace lootmaker
