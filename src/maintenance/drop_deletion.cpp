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
    sql = maintenance_sql::deletion_id_query(low, high);
    session.open_query(sql);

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

    // All or nothing: no entry or link may outlive its drop.
    Transaction transaction(session.conn);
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
