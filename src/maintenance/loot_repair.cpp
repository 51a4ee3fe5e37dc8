#include "maintenance/loot_repair.h"

#include <cstdint>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "database/next_id.h"
#include "loot/progress.h"
#include "maintenance/maintenance_sql.h"
#include "maintenance/repair_draw.h"
#include "platform/app_error.h"
#include "platform/conversions.h"

namespace lootmaker {

namespace {

std::vector<std::int32_t> read_npcs_without_loot(DbSession& session) {
    session.connect_db();
    session.sql = maintenance_sql::npcs_without_loot_query;
    std::vector<std::int32_t> npc_ids;
    session.rs.read_each(session.sql, *session.conn, [&](const Row& row) {
        npc_ids.push_back(round_to_int32(row.field("id").as_number()));
    });
    return npc_ids;
}

std::vector<std::int32_t> read_candidate_items(DbSession& session) {
    session.connect_db();
    session.sql = maintenance_sql::candidate_items_query;
    // Held as whole numbers, as the draw takes them: a few bytes an item however many match.
    std::vector<std::int32_t> item_ids;
    session.rs.read_each(session.sql, *session.conn, [&](const Row& row) {
        item_ids.push_back(round_to_int32(row.field("id").as_number()));
    });
    return item_ids;
}

// The new ids are checked against the 32-bit range as the generator's are: a server that is
// not strict would clip a larger one and leave entries and links pointing at another row.
// Runs in the unit of work begun on the session's conn.
std::int32_t insert_repair_drop(DbSession& session, const std::vector<std::int32_t>& drawn) {
    std::string& sql = session.sql;
    DbConnection& conn = *session.conn;
    const std::int32_t drop_id =
        round_to_int32(next_id(session, maintenance_sql::largest_lootdrop_id_query));
    const std::string drop = number_to_text(drop_id);
    sql = maintenance_sql::repair_drop_insert(drop);
    conn.execute(sql);
    for (const std::int32_t item : drawn) {
        sql = maintenance_sql::repair_drop_entry_insert(drop, number_to_text(item));
        conn.execute(sql);
    }
    return drop_id;
}

// Runs in the unit of work begun on the session's conn.
void give_loot_table(DbSession& session, std::int32_t npc_id, std::int32_t drop_id) {
    std::string& sql = session.sql;
    DbConnection& conn = *session.conn;
    const std::string table = number_to_text(
        round_to_int32(next_id(session, maintenance_sql::largest_loottable_id_query)));
    sql = maintenance_sql::repair_table_insert(table);
    conn.execute(sql);
    sql = maintenance_sql::repair_link_insert(table, number_to_text(drop_id));
    conn.execute(sql);
    sql = maintenance_sql::repair_npc_update(table, number_to_text(npc_id));
    conn.execute(sql);
}

}  // namespace

void repair_npcs_without_loot(DbSession& session, Progress& progress) {
    const std::vector<std::int32_t> npc_ids = read_npcs_without_loot(session);
    const std::vector<std::int32_t> item_ids = read_candidate_items(session);
    if (item_ids.empty()) {
        throw Refusal(no_candidate_message);
    }

    const std::vector<std::int32_t> drawn = draw_repair_items(item_ids);

    // The repair drop lasts only together with the first NPC that it serves, in that NPC's unit
    // on the same connection: a repair that fails before any NPC is whole leaves no drop that
    // nothing links. With no NPC to serve, the drop is a unit of its own.
    const std::string npc_count = number_to_text(static_cast<std::int64_t>(npc_ids.size()));
    const auto announce = [&](std::size_t k) {
        progress.status("WORKING: " + number_to_text(static_cast<std::int64_t>(k)) + "/" +
                        npc_count);
    };
    session.connect_db();
    std::int32_t drop_id = 0;
    {
        Transaction unit(session.conn);
        drop_id = insert_repair_drop(session, drawn);
        if (!npc_ids.empty()) {
            announce(1);
            give_loot_table(session, npc_ids[0], drop_id);
        }
        unit.commit();
    }
    // Each unit lets go of its connection before the next connect, so that the pool hands the
    // same one out again rather than keeping it idle.
    for (std::size_t k = 2; k <= npc_ids.size(); ++k) {
        announce(k);
        session.connect_db();
        Transaction unit(session.conn);
        give_loot_table(session, npc_ids[k - 1], drop_id);
        unit.commit();
    }
}

}  // namespace lootmaker
