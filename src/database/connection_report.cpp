#include "database/connection_report.h"

#include <strings.h>

#include <cstdio>

#include "database/connection_string.h"
#include "database/db_error.h"
#include "database/odbc.h"

namespace lootmaker {

namespace {

// Where `secret` stands in `text` from `from` on, letter case aside: the server writes some
// names back in lower case.
std::size_t find_any_case(const std::string& text, std::string_view secret, std::size_t from) {
    for (std::size_t at = from; at + secret.size() <= text.size(); ++at) {
        if (strncasecmp(text.data() + at, secret.data(), secret.size()) == 0) {
            return at;
        }
    }
    return std::string::npos;
}

void mask(std::string& text, std::string_view secret) {
    if (secret.empty()) {
        return;
    }
    constexpr std::string_view shown_as = "***";
    for (std::size_t at = find_any_case(text, secret, 0); at != std::string::npos;
         at = find_any_case(text, secret, at + shown_as.size())) {
        text.replace(at, secret.size(), shown_as);
    }
}

}  // namespace

std::string connection_failure_line(const DbError& error, std::string_view password,
                                    std::string_view connection_string) {
    std::string text = error.description();
    // Longest first: the string as the driver got it holds the given one, which holds the
    // password as written into it, which holds the password itself.
    const std::string given(connection_string);
    mask(text, odbc::driver_connection_string(given));
    mask(text, given);
    mask(text, odbc_value(password));
    mask(text, password);
    for (char& c : text) {
        if (c == '\r' || c == '\n' || c == '\0') {
            c = ' ';
        }
    }
    return "lootmaker: the database connection failed: SQLSTATE " + error.sqlstate() +
           ", native error " + std::to_string(error.number()) + ": " + text;
}

void report_connection_failure(const DbError& error, std::string_view password,
                               std::string_view connection_string) {
    const std::string line = connection_failure_line(error, password, connection_string) + "\n";
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

}  // namespace lootmaker
