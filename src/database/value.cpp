/*
 * Converts a database field to text or to a number, from whichever of whole number, real or text
 * it holds. A null field has neither form and raises the Invalid use of Null error.
 */
#include "database/value.h"

#include <cstdio>

#include "platform/app_error.h"
#include "platform/conversions.h"

namespace lootmaker {

namespace {
[[noreturn]] void throw_null() {
    throw AppError(error_numbers::invalid_use_of_null, "Invalid use of Null");
}
}  // namespace

std::string Value::as_text() const {
    if (const auto* whole = std::get_if<std::int64_t>(&data_)) {
        return number_to_text(*whole);
    }
    if (const auto* real = std::get_if<double>(&data_)) {
        char buffer[64];
        // %.15g keeps at most 15 significant digits, so 0.1 prints as 0.1 rather than a long
        // binary expansion; 64 bytes hold any such output.
        std::snprintf(buffer, sizeof buffer, "%.15g", *real);
        return buffer;
    }
    if (const auto* text = std::get_if<std::string>(&data_)) {
        return *text;
    }
    // Only the null alternative reaches here.
    throw_null();
}

double Value::as_number() const {
    if (const auto* whole = std::get_if<std::int64_t>(&data_)) {
        return static_cast<double>(*whole);
    }
    if (const auto* real = std::get_if<double>(&data_)) {
        return *real;
    }
    if (const auto* text = std::get_if<std::string>(&data_)) {
        return number_from_text(*text);
    }
    throw_null();
}

}  // namespace lootmaker
