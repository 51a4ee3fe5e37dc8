#pragma once

#include <string>

#include "support/captures.h"

namespace lootmaker::testing {

// How a command that lost its server ended, from its one message. The connection message ends
// the program there: no statement went out after the end, and standard error told the operator
// why, once. A run-time error ends only the command, and standard error holds nothing of the
// program's. `told` is the click's captured standard error; the counts are of the statements
// sent by the end of the click and by the program's end. True when the program ended.
bool expect_command_end(const MessageLog& log, const std::string& told, long statements_sent,
                        long statements_at_end);

}  // namespace lootmaker::testing
