#pragma once

#include <filesystem>
#include <string>

namespace lootmaker::testing {

// Runs a shell command; its standard output, or throws when it fails.
std::string shell(const std::string& command);
std::string shell_quote(const std::string& text);

// Runs SQL as root on the sandbox server kept in `sandbox_directory`, on its `game` database;
// tab-separated rows. Root may do what the tests' own user may not, such as grant.
std::string root_sql(const std::filesystem::path& sandbox_directory, const std::string& statements);

}  // namespace lootmaker::testing
