#include "maintenance/drop_deletion.h"

#include <string>
#include <vector>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "maintenance/maintenance_sql.h"

namespace lootmaker {

void delete_generated_drops(const LootState& loot, DbSession& session) {
    const std::string& low = loot.level_low;
    const std::string& high = loot.level_high;
    std::string& sql = session.sql;
    session.connect_db();
    // All or nothing, from the id read on and on one connection: no entry or link may outlive
    // its drop. Serializable, the id read locks the range it reads in the name index, gaps
    // included, so a drop that another session adds to the range meanwhile waits for the end of
    // the unit and stays whole, and every drop that the pattern deletes is one whose id was read.
    Transaction transaction(session.conn, odbc::Isolation::serializable);
    sql = maintenance_sql::deletion_id_query(low, high);
    session.open_query_on_conn(sql);

    // A refused id query leaves rs closed; the row count then fails before anything goes.
    Recordset& rs = session.rs;
    const long n = rs.record_count();
    std::vector<std::string> ids;
    ids.reserve(static_cast<std::size_t>(n));
    for (long i = 0; i < n; ++i) {
        ids.push_back(rs.field("id").as_text());
        rs.move_next();
    }
    rs.close();

    sql = maintenance_sql::deletion_of_drops(low, high);
    session.conn->execute(sql);
    for (const std::string& id : ids) {
        sql = maintenance_sql::deletion_of_entries(id);
        session.conn->execute(sql);
        sql = maintenance_sql::deletion_of_links(id);
        session.conn->execute(sql);
    }
    transaction.commit();
    session.conn->close();
}

}  // namespace lootmaker
