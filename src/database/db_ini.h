#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lootmaker {

struct DbSettings {
    std::string host;
    std::string user;
    std::string password;
    std::string database;
    std::string game_folder;

    bool valid() const { return !host.empty() && !password.empty() && !database.empty(); }
};

// The fields of a settings file, one per line or comma; a quoted field may hold commas.
std::vector<std::string> read_ini_fields(std::string_view content);

// Applies every field to the settings by its key prefix, later fields winning.
void apply_ini_field(std::string_view field, DbSettings& settings);

DbSettings parse_db_ini(std::string_view content);

// Reads db.ini from the working directory into the shared settings; throws FatalError with
// "DB.INI Invalid or Missing" when it is missing or lacks a required setting.
void read_db_ini();

inline constexpr const char* db_ini_invalid_message = "DB.INI Invalid or Missing";

}  // namespace lootmaker
