/*
 * Gives the next free id by running a largest-id query on the session's present conn, without
 * connecting first.
 */
#include "database/next_id.h"

#include "database/db_session.h"
#include "platform/conversions.h"

namespace lootmaker {

double next_id(DbSession& session, const std::string& largest_id_query) {
    session.sql = largest_id_query;
    session.rs.open(session.sql, *session.conn);
    const Value largest = session.rs.field(0);
    session.rs.close();
    return (largest.is_null() ? 0.0 : number_from_text(largest.as_text())) + 1;
}

}  // namespace lootmaker
