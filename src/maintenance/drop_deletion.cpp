#include "maintenance/drop_deletion.h"

#include <string>
#include <vector>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "maintenance/maintenance_sql.h"
#include "platform/app_error.h"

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
    std::vector<std::string> ids;
    const std::int32_t n =
        session.read_query(sql, [&](const Row& row) { ids.push_back(row.field("id").as_text()); });
    // A refused id query stops the command before anything goes, as the row count of a
    // recordset that never opened does.
    if (n < 0) {
        throw_object_closed();
    }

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
