/*
 * Reads one field of a result row by position, or by column name matched regardless of letter
 * case. A name is turned into its position, so both paths share one range check and one not-found
 * error.
 */
#include "database/row.h"

#include <strings.h>

#include "platform/app_error.h"

namespace lootmaker {

Value Row::field(std::size_t index) const {
    if (index >= columns_.size()) {
        throw AppError(error_numbers::item_field_not_found,
                       "Item cannot be found in the collection corresponding to the requested "
                       "name or ordinal.");
    }
    return values_[index];
}

Value Row::field(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].size() == name.size() &&
            strncasecmp(columns_[i].data(), name.data(), name.size()) == 0) {
            return field(i);
        }
    }
    // No column matched: asking for the position one past the last makes the range check throw the
    // not-found error.
    return field(columns_.size());
}

}  // namespace lootmaker
