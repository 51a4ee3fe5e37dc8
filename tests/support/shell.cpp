/*
 * Runs shell commands for tests and quotes text for them; root_sql builds on both to call the
 * sandbox script.
 */
#include "support/shell.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace lootmaker::testing {

std::string shell_quote(const std::string& text) {
    // Single quotes make the shell read everything literally; each quote inside becomes '\''
    // (close, escaped quote, reopen), so it's becomes 'it'\''s'.
    std::string quoted = "'";
    for (const char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

std::string shell(const std::string& command) {
    FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
        throw std::runtime_error("cannot run: " + command);
    }
    std::string out;
    std::array<char, 4096> buffer{};
    std::size_t n = 0;
    // Only standard output is read, until its end.
    while ((n = std::fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
        out.append(buffer.data(), n);
    }
    const int status = ::pclose(pipe);
    // pclose returns the wait status rather than the exit code, so under the usual encoding an
    // exit code of 1 is reported as 256.
    if (status != 0) {
        throw std::runtime_error("failed (" + std::to_string(status) + "): " + command);
    }
    return out;
}

std::string root_sql(const std::filesystem::path& sandbox_directory,
                     const std::string& statements) {
    // Each part is quoted separately, so paths with spaces and SQL containing quotes reach the
    // script as single words.
    return shell(shell_quote(std::string(LOOTMAKER_SOURCE_DIR) + "/scripts/sandbox-db.sh") +
                 " sql " + shell_quote(sandbox_directory) + " " + shell_quote(statements));
}

}  // namespace lootmaker::testing
