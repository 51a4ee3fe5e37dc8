// Number texts: any text reads as a number without a crash, a text that is one whole number
// reads as that number, and the conversions around it either give a value or an overflow
// error.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_check.h"
#include "platform/app_error.h"
#include "platform/conversions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const double value = lootmaker::number_from_text(text);
    check(!std::isnan(value));

    double whole = 0;
    if (lootmaker::parse_whole_text_as_number(text, &whole)) {
        check(value == whole);
    }

    try {
        const std::int32_t rounded = lootmaker::round_to_int32(value);
        check(std::fabs(rounded - value) <= 0.5);
    } catch (const lootmaker::AppError& error) {
        check(error.number() == lootmaker::error_numbers::overflow);
        check(!(std::fabs(value) < 2147483647.0));
    }
    try {
        lootmaker::floor_to_int16(value);
    } catch (const lootmaker::AppError& error) {
        check(error.number() == lootmaker::error_numbers::overflow);
    }
    const std::string written = lootmaker::number_to_text_whole(std::floor(value));
    check(!written.empty());
    return 0;
}
