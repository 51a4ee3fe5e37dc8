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

    // Host, password and database are there, and no value can add a key to the connection
    // string (which could load a library of its own choice or run a statement on connect).
    bool valid() const;
};

// A host as the connection string takes it: a server name or address, optionally followed by
// ";PORT=" and a port number, and nothing else.
bool host_is_plain(std::string_view host);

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
