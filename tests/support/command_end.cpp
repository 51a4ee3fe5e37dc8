/*
 * Checks which of two endings a click whose command lost its server came to, judged by its one
 * captured message, and that standard error and the statement counts agree with that ending.
 */
#include "support/command_end.h"

#include <gtest/gtest.h>

#include <iostream>
#include <vector>

#include "database/db_session.h"

namespace lootmaker::testing {

bool expect_command_end(const MessageLog& log, const std::string& told, long statements_sent,
                        long statements_at_end) {
    const std::vector<std::string> reasons = program_lines(told);
    // Read before any check, so the caller still learns whether the program ended when the message
    // count is wrong.
    const bool ended = !log.program_ends.empty();
    if (log.messages.size() != 1) {
        ADD_FAILURE() << "not one message: " << joined(log.messages);
        return ended;
    }
    const std::string& message = log.messages.front();
    // Prints the first line, up to a carriage return, and the last line; with no '\n', rfind gives
    // npos and npos + 1 wraps to 0, so the whole message is printed.
    std::cerr << "reported: " << message.substr(0, message.find('\r')) << " / "
              << message.substr(message.rfind('\n') + 1) << "\n";
    if (message == connection_failed_message) {
        EXPECT_EQ(log.program_ends, std::vector<int>{1});
        EXPECT_EQ(statements_sent, statements_at_end) << "statements after the end";
        EXPECT_EQ(reasons.size(), 1u) << told;
        if (!reasons.empty()) {
            EXPECT_NE(reasons[0].find("the database connection failed: SQLSTATE "),
                      std::string::npos)
                << reasons[0];
        }
    } else {
        // A result of 0 means the message starts with the run-time error text.
        EXPECT_EQ(message.rfind("Run-time error '", 0), 0u) << message;
        EXPECT_TRUE(log.program_ends.empty());
        EXPECT_TRUE(reasons.empty()) << told;
    }
    return ended;
}

}  // namespace lootmaker::testing
