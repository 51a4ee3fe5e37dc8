#pragma once

// The state that every window shares, and the procedures that connect to the game database.

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "database/db_connection.h"
#include "database/recordset.h"

namespace lootmaker {

inline constexpr int item_list_places = 32767;  // places 1 to 32767
inline constexpr int item_type_places = 16;     // places 1 to 16
inline constexpr int drop_item_places = 100;    // as many as the items-per-drop field allows

inline std::shared_ptr<DbConnection> conn;
inline Recordset rs;

inline std::string host;
inline std::string user;
inline std::string password;
inline std::string database;
inline std::string game_folder;

inline std::int32_t record_count = 0;
inline std::string sql;
// Why the last open_query failed, in the server's words; empty after a success.
inline std::string last_query_error;

inline std::array<std::int16_t, item_type_places + 1> item_types{};
inline std::string item_class_name;
inline std::int32_t lootdrop_id = 0;
inline std::int16_t item_count = 0;
inline std::array<std::int32_t, drop_item_places + 1> drop_items{};
inline std::int16_t items_per_drop = 0;
inline std::string rule_clause;
inline std::string level_low;
inline std::string level_high;
inline std::vector<double> item_list = std::vector<double>(item_list_places + 1, 0.0);
inline bool custom_list_active = false;

inline constexpr const char* connection_failed_message =
    "MYSQL Connection FAILED - Did you remember to:\r\n"
    "Edit db.ini for correct mysql user data?\r\n"
    "Use 127.0.0.1 IP for the login server?\r\n"
    "Install myODBC drivers?";

// Replaces conn with a new open connection and rs with a new unopened recordset; a failure
// throws FatalError with the connection message.
void connect_db();

// connect_db, then opens query on rs; a refused query leaves rs closed and record_count -1.
void open_query(const std::string& query);

// Every shared variable back to its start value (tests).
void reset_shared_state();

}  // namespace lootmaker
