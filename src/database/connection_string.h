#pragma once

#include <string>
#include <string_view>

namespace lootmaker {

// A value is written in braces, with "}" doubled, when it holds ";", "{" or "}"; every other
// value goes in unchanged.
std::string odbc_value(std::string_view value);

// The host goes in as it is (it is checked when the settings are read); every other value
// through odbc_value.
std::string make_connection_string(std::string_view host, std::string_view database,
                                   std::string_view user, std::string_view password);

}  // namespace lootmaker
