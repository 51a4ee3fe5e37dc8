/*
 * Builds the ODBC connection string from the settings, quoting the database, user and password
 * values when they hold separator or brace characters.
 */
#include "database/connection_string.h"

namespace lootmaker {

std::string odbc_value(std::string_view value) {
    // A value with none of these three characters cannot split a key or open a brace, so it goes
    // in as it is.
    if (value.find_first_of(";{}") == std::string_view::npos) {
        return std::string(value);
    }
    std::string quoted = "{";
    for (const char c : value) {
        quoted += c;
        // Example: a}b; becomes {a}}b;}, the brace doubled and the whole value wrapped.
        if (c == '}') {
            quoted += '}';
        }
    }
    quoted += '}';
    return quoted;
}

std::string make_connection_string(std::string_view host, std::string_view database,
                                   std::string_view user, std::string_view password) {
    std::string text = "DRIVER={MySQL ODBC 3.51 Driver};";
    text += "SERVER=";
    // The host is not quoted, so it must already have passed host_is_plain.
    text += host;
    text += ";DATABASE=";
    text += odbc_value(database);
    text += ";UID=";
    text += odbc_value(user);
    text += ";PWD=";
    text += odbc_value(password);
    text += ";OPTION=18475";
    return text;
}

}  // namespace lootmaker
