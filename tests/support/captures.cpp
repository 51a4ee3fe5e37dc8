/*
 * Test captures that hook into the database layer's statement observer and the platform's message
 * and program-end handlers for as long as a capture object lives, plus filters of captured text.
 * Destroying a log sets an empty callback rather than restoring an earlier one, so two logs of one
 * kind alive at once are not stacked.
 */
#include "support/captures.h"

#include <sstream>

#include "database/odbc.h"
#include "platform/message_box.h"
#include "platform/runtime.h"

namespace lootmaker::testing {

StatementLog::StatementLog() {
    // The callback holds this; the destructor clears it before the log goes away.
    odbc::set_statement_observer([this](std::string_view sql) { statements.emplace_back(sql); });
}

StatementLog::~StatementLog() {
    odbc::set_statement_observer({});
}

std::vector<std::string> StatementLog::starting_with(const std::string& prefix) const {
    std::vector<std::string> found;
    for (const std::string& s : statements) {
        // rfind from position 0 only matches at the front, so this is a prefix test: prefix
        // "DELETE" keeps "DELETE FROM x" and drops "SELECT 1 -- DELETE".
        if (s.rfind(prefix, 0) == 0) {
            found.push_back(s);
        }
    }
    return found;
}

std::vector<std::string> program_lines(const std::string& captured) {
    std::vector<std::string> lines;
    std::istringstream in(captured);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("lootmaker: ", 0) == 0) {
            lines.push_back(line);
        }
    }
    return lines;
}

std::string joined(const std::vector<std::string>& texts) {
    std::string all;
    for (const std::string& text : texts) {
        // Each text is followed by a space, so {"a", "b"} gives "[a] [b] " and an empty list gives
        // an empty string.
        all += "[" + text + "] ";
    }
    return all;
}

MessageLog::MessageLog() {
    set_message_handler([this](const std::string& text) { messages.push_back(text); });
    set_end_program_handler([this](int status) { program_ends.push_back(status); });
}

MessageLog::~MessageLog() {
    set_message_handler({});
    set_end_program_handler({});
}

}  // namespace lootmaker::testing
