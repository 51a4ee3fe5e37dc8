#pragma once

// The one database session that every window and command shares, and the procedures that
// connect it to the game database.

#include <cstdint>
#include <memory>
#include <string>

#include "database/db_connection.h"
#include "database/recordset.h"

namespace lootmaker {

inline constexpr const char* connection_failed_message =
    "MYSQL Connection FAILED - Did you remember to:\r\n"
    "Edit db.ini for correct mysql user data?\r\n"
    "Use 127.0.0.1 IP for the login server?\r\n"
    "Install myODBC drivers?";

struct DbSession {
    std::shared_ptr<DbConnection> conn;
    Recordset rs;

    // The settings of db.ini.
    std::string host;
    std::string user;
    std::string password;
    std::string database;
    std::string game_folder;

    std::int32_t record_count = 0;
    // The statement being built and run.
    std::string sql;
    // Why the last open_query failed, in the server's words; empty after a success.
    std::string last_query_error;

    // Replaces conn with a new open connection and rs with a new unopened recordset; a failure
    // throws FatalError with the connection message.
    void connect_db();

    // connect_db, then opens query on rs and gives record_count: the number of rows, or -1 when
    // the server refused the query, which leaves rs closed and last_query_error saying why.
    std::int32_t open_query(const std::string& query);
    // The same for a forward read: each row goes to `each` as it comes and none is kept, rs is
    // left closed. An error thrown by `each` goes on as it is; only the query's own failure
    // gives -1.
    std::int32_t open_query(const std::string& query, const RowHandler& each);
    // The forward read on the present conn, without connecting first: for a query that must
    // run in the unit of work already begun on it.
    std::int32_t read_query(const std::string& query, const RowHandler& each);
};

// The shared instance; tests start afresh by assigning a new one.
inline DbSession session;

}  // namespace lootmaker
