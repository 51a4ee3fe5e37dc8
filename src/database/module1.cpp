/*
 * Connects the shared session variables of module1.h to the game database, runs queries on them,
 * and resets every shared variable to its start value. open_query always calls connect_db first,
 * so each query runs on a fresh connection and recordset. It then opens the whole result on rs.
 */
#include "database/module1.h"

#include "database/connection_string.h"
#include "platform/app_error.h"

namespace lootmaker {

void connect_db() {
    // The old connection goes first, so that the pool can hand it out again.
    conn.reset();
    rs = Recordset();
    try {
        conn =
            std::make_shared<DbConnection>(make_connection_string(host, database, user, password));
    } catch (const AppError&) {
        throw FatalError(connection_failed_message);
    }
}

void open_query(const std::string& query) {
    connect_db();
    try {
        rs.open(query, *conn);
        record_count = static_cast<std::int32_t>(rs.record_count());
        // move_first throws when there is no current row, so an empty result skips it and leaves
        // record_count 0.
        if (record_count != 0) {
            rs.move_first();
        }
        last_query_error.clear();
    } catch (const AppError& error) {
        rs.close();
        record_count = -1;
        last_query_error = error.description();
    }
}

void reset_shared_state() {
    conn.reset();
    rs = Recordset();
    host.clear();
    user.clear();
    password.clear();
    database.clear();
    game_folder.clear();
    record_count = 0;
    sql.clear();
    last_query_error.clear();
    item_types.fill(0);
    item_class_name.clear();
    lootdrop_id = 0;
    item_count = 0;
    drop_items.fill(0);
    items_per_drop = 0;
    rule_clause.clear();
    level_low.clear();
    level_high.clear();
    // Sized item_list_places + 1 so that places 1 to 32767 can be indexed directly.
    item_list.assign(item_list_places + 1, 0.0);
    custom_list_active = false;
}

}  // namespace lootmaker
