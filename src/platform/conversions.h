#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace lootmaker {

// The number a text begins with; blanks, tabs and line feeds are skipped anywhere in it.
double number_from_text(std::string_view text);

// Plain decimal digits of a whole number, "-" before a negative one.
std::string number_to_text(std::int64_t value);
// The same for a whole number held as a double (no exponent, no decimal point).
std::string number_to_text_whole(double value);

// Nearest whole number, halves to the even neighbour; out of range throws an overflow error.
std::int16_t round_to_int16(double value);
std::int32_t round_to_int32(double value);

// Largest whole number not above the value; out of range (or not finite) throws an overflow
// error.
std::int16_t floor_to_int16(double value);
double floor_whole(double value);

// The text with each line end as CR LF (or as line_end). A CR LF or an LF CR pair is one line
// end; a lone CR or a lone LF is one too.
std::string crlf_line_ends(std::string_view text, std::string_view line_end = "\r\n");

// Whether the whole text reads as one number (blanks around it allowed); sets *value if so.
bool parse_whole_text_as_number(std::string_view text, double* value);

}  // namespace lootmaker
