/*
 * Converts between text and numbers with two parsers. The lenient one reads the leading number of
 * any text, skipping spaces, tabs and line feeds even inside it, and gives 0 when there is none.
 * The strict one accepts a text only if the whole of it is one number. Rounding and range checks
 * turn results into 16- and 32-bit integers and raise the overflow AppError when they don't fit.
 * Whole numbers go back to text, and line ends are rewritten into one chosen form.
 */
#include "platform/conversions.h"

#include <cfenv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "platform/app_error.h"

namespace lootmaker {

void throw_overflow() {
    throw AppError(error_numbers::overflow, "Overflow");
}

void throw_object_closed() {
    throw AppError(error_numbers::object_closed,
                   "Operation is not allowed when the object is closed.");
}

namespace {

bool is_skipped(char c) {
    // These characters are skipped everywhere, inside the number as well: "1 2" reads as 12.
    return c == ' ' || c == '\t' || c == '\n';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

// Copies the leading number of text into out in canonical form, leaving out skipped characters.
void leading_number(std::string_view text, std::string& out) {
    std::size_t i = 0;
    auto next = [&]() -> int {
        while (i < text.size() && is_skipped(text[i])) {
            ++i;
        }
        return i < text.size() ? static_cast<unsigned char>(text[i]) : -1;
    };
    int c = next();
    if (c == '+' || c == '-') {
        out += static_cast<char>(c);
        ++i;
        c = next();
    }
    bool digits = false;
    bool point = false;
    while (c != -1) {
        if (is_digit(static_cast<char>(c))) {
            digits = true;
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        out += static_cast<char>(c);
        ++i;
        c = next();
    }
    // A sign or point without digits is no number: "-." gives the empty text and so 0.
    if (!digits) {
        out.clear();
        return;
    }
    if (c == 'e' || c == 'E') {
        std::string exponent = "e";
        ++i;
        c = next();
        if (c == '+' || c == '-') {
            exponent += static_cast<char>(c);
            ++i;
            c = next();
        }
        bool exponent_digits = false;
        bool significant = false;
        while (c != -1 && is_digit(static_cast<char>(c))) {
            // Keep the exponent text short: past its leading zeros, which say nothing, a long
            // run of digits only saturates it.
            significant = significant || c != '0';
            // The exponent text stops growing at 12 characters; "1e0005" keeps "1e5", and "1e000"
            // becomes "1e0".
            if (significant && exponent.size() < 12) {
                exponent += static_cast<char>(c);
            }
            exponent_digits = true;
            ++i;
            c = next();
        }
        // An "e" without digits is dropped: "5e" reads as 5.
        if (exponent_digits) {
            out += significant ? exponent : exponent + "0";
        }
    }
}

}  // namespace

double number_from_text(std::string_view text) {
    std::string canonical;
    leading_number(text, canonical);
    if (canonical.empty()) {
        return 0.0;
    }
    return std::strtod(canonical.c_str(), nullptr);
}

std::string number_to_text(std::int64_t value) {
    return std::to_string(value);
}

std::string number_to_text_whole(double value) {
    if (std::isnan(value)) {
        return "";
    }
    // Values within ±9.2e18 go through a 64-bit cast, which drops any fraction, so 2.9 gives "2".
    // Larger values go through %.0f, so 1e20 gives 100000000000000000000.
    if (value >= -9.2e18 && value <= 9.2e18) {
        return std::to_string(static_cast<std::int64_t>(value));
    }
    // 512 bytes hold all 309 digits of the largest double.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.0f", value);
    return buffer;
}

namespace {

double round_half_even(double value) {
    // The caller's rounding mode is saved and restored; to-nearest rounds halves to even, so 2.5
    // gives 2 and 3.5 gives 4.
    const int saved = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double rounded = std::nearbyint(value);
    std::fesetround(saved);
    return rounded;
}

template <typename Int>
Int checked(double whole) {
    // The test is written negated so that NaN fails both comparisons and overflows; 32767.5 rounds
    // to 32768, which is past int16, and overflows too.
    if (!(whole >= static_cast<double>(std::numeric_limits<Int>::min()) &&
          whole <= static_cast<double>(std::numeric_limits<Int>::max()))) {
        throw_overflow();
    }
    return static_cast<Int>(whole);
}

}  // namespace

std::int16_t round_to_int16(double value) {
    return checked<std::int16_t>(round_half_even(value));
}
std::int32_t round_to_int32(double value) {
    return checked<std::int32_t>(round_half_even(value));
}
// floor goes down for negatives: -0.5 gives -1.
std::int16_t floor_to_int16(double value) {
    return checked<std::int16_t>(std::floor(value));
}
double floor_whole(double value) {
    // A field too large for any number has no whole value to write into a statement.
    if (!std::isfinite(value)) {
        throw_overflow();
    }
    return std::floor(value);
}

bool parse_whole_text_as_number(std::string_view text, double* value) {
    std::size_t begin = 0;
    std::size_t end = text.size();
    // Only spaces and tabs are trimmed here, and only at the ends; any other character left over
    // makes the text no number.
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t')) {
        ++begin;
    }
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t')) {
        --end;
    }
    const std::string_view body = text.substr(begin, end - begin);
    std::size_t i = 0;
    if (i < body.size() && (body[i] == '+' || body[i] == '-')) {
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (; i < body.size(); ++i) {
        if (is_digit(body[i])) {
            digits = true;
        } else if (body[i] == '.' && !point) {
            point = true;
        } else {
            break;
        }
    }
    if (!digits) {
        return false;
    }
    if (i < body.size() && (body[i] == 'e' || body[i] == 'E')) {
        std::size_t j = i + 1;
        if (j < body.size() && (body[j] == '+' || body[j] == '-')) {
            ++j;
        }
        const std::size_t first_digit = j;
        while (j < body.size() && is_digit(body[j])) {
            ++j;
        }
        // An exponent mark needs digits: "1e" and "1e+" are rejected.
        if (j == first_digit) {
            return false;
        }
        i = j;
    }
    // Anything after the number, as in "12abc", rejects the whole text.
    if (i != body.size()) {
        return false;
    }
    *value = std::strtod(std::string(body).c_str(), nullptr);
    return true;
}

std::string crlf_line_ends(std::string_view text, std::string_view line_end) {
    std::string out;
    // The reserve adds an eighth extra room for single CR or LF ends that grow into a longer
    // line_end.
    out.reserve(text.size() + text.size() / 8);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') {
            out += c;
            continue;
        }
        // The other one of the pair right after it belongs to the same line end.
        const char partner = c == '\r' ? '\n' : '\r';
        // A CR LF or LF CR pair is one line end, but two of the same character are two line ends:
        // "a\r\n\nb" with CR LF as line_end gives "a\r\n\r\nb".
        if (i + 1 < text.size() && text[i + 1] == partner) {
            ++i;
        }
        out += line_end;
    }
    return out;
}

}  // namespace lootmaker
