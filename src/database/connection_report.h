#pragma once

#include <string>
#include <string_view>

namespace lootmaker {

class DbError;

// The one line that tells an operator why a connection failed, since the message box gives the
// same four lines for every cause: the driver's SQLSTATE, native error and text, prefixed with
// the program's name. The password and the connection string never appear in it, not even where
// the driver's text repeats them.
std::string connection_failure_line(const DbError& error, std::string_view password,
                                    std::string_view connection_string);

// Writes that line to standard error.
void report_connection_failure(const DbError& error, std::string_view password,
                               std::string_view connection_string);

}  // namespace lootmaker
