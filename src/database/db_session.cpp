/*
 * Gives each query a fresh connection from the pool, then reads it either into the shared
 * recordset or row by row through a handler. A failed connection is reported on standard error and
 * becomes a FatalError. A failed query sets the count to -1 and stores its description in
 * last_query_error. An error thrown by the row handler itself is not recorded this way and
 * propagates to the caller.
 */
#include "database/db_session.h"

#include <exception>

#include "database/connection_report.h"
#include "database/connection_string.h"
#include "database/db_error.h"
#include "platform/app_error.h"

namespace lootmaker {

void DbSession::connect_db() {
    // The old connection goes first, so that the pool can hand it out again.
    conn.reset();
    // The recordset is emptied before the new connection, so none of it outlives the old one.
    rs = Recordset();
    const std::string connection_string = make_connection_string(host, database, user, password);
    try {
        conn = std::make_shared<DbConnection>(connection_string);
    } catch (const DbError& error) {
        // Only a driver error carries the SQLSTATE and text worth reporting; other errors go
        // straight to the fatal message.
        report_connection_failure(error, password, connection_string);
        throw FatalError(connection_failed_message);
    } catch (const AppError&) {
        throw FatalError(connection_failed_message);
    }
}

std::int32_t DbSession::open_query(const std::string& query) {
    connect_db();
    try {
        rs.open(query, *conn);
        record_count = static_cast<std::int32_t>(rs.record_count());
        // An empty result has no first row to move to.
        if (record_count != 0) {
            rs.move_first();
        }
        last_query_error.clear();
    } catch (const AppError& error) {
        // On failure the recordset is closed, so no partial result stays open with a count of -1.
        rs.close();
        record_count = -1;
        last_query_error = error.description();
    }
    return record_count;
}

std::int32_t DbSession::open_query(const std::string& query, const RowHandler& each) {
    connect_db();
    // read_query does not connect by itself; it uses the connection that open_query just made.
    return read_query(query, each);
}

std::int32_t DbSession::read_query(const std::string& query, const RowHandler& each) {
    // Set only when the handler threw, which tells the handler's own errors apart from the query's
    // errors.
    std::exception_ptr reader_error;
    try {
        const long rows = rs.read_each(query, *conn, [&](const Row& row) {
            try {
                each(row);
            } catch (...) {
                reader_error = std::current_exception();
                // Rethrown so that read_each stops reading at this row.
                throw;
            }
        });
        record_count = static_cast<std::int32_t>(rows);
        last_query_error.clear();
    } catch (const AppError& error) {
        if (reader_error) {
            // An AppError thrown by the handler leaves the count and last_query_error as they were
            // and reaches the caller.
            throw;
        }
        record_count = -1;
        last_query_error = error.description();
    }
    return record_count;
}

}  // namespace lootmaker
