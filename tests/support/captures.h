#pragma once

#include <string>
#include <vector>

namespace lootmaker::testing {

// Every statement text sent through the database layer while it lives, in order.
class StatementLog {
  public:
    StatementLog();
    ~StatementLog();
    std::vector<std::string> statements;
    // Statements that start with the prefix.
    std::vector<std::string> starting_with(const std::string& prefix) const;
};

// The lines of captured standard error that the program itself wrote ("lootmaker: ..."), apart
// from what libraries, Qt and the test write there.
std::vector<std::string> program_lines(const std::string& captured);

// Texts in brackets, one after the other, for failure output.
std::string joined(const std::vector<std::string>& texts);

// Message boxes answered at once and program ends recorded instead of carried out.
class MessageLog {
  public:
    MessageLog();
    ~MessageLog();
    std::vector<std::string> messages;
    std::vector<int> program_ends;
};

}  // namespace lootmaker::testing
