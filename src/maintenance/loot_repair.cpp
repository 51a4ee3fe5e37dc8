#include "maintenance/loot_repair.h"

#include <cstdint>
#include <string>
#include <vector>

#include "database/module1.h"
#include "database/next_id.h"
#include "main_window/form1.h"
#include "main_window/form1_layout.h"
#include "maintenance/maintenance_sql.h"
#include "maintenance/repair_draw.h"
#include "platform/conversions.h"
#include "platform/message_box.h"
#include "platform/runtime.h"

namespace lootmaker {

namespace {

constexpr const char* no_candidate_message =
    "No \"cloth\" or \"rusty\" item exists, so there is nothing to put into the repair loot "
    "drop. Nothing was repaired.";

std::vector<std::int32_t> read_npcs_without_loot() {
    connect_db();
    sql = maintenance_sql::npcs_without_loot_query;
    rs.open(sql, *conn);
    std::vector<std::int32_t> npc_ids;
    while (!rs.eof()) {
        npc_ids.push_back(round_to_int32(rs.field("id").as_number()));
        rs.move_next();
    }
    rs.close();
    return npc_ids;
}

std::vector<Value> read_candidate_items() {
    connect_db();
    sql = maintenance_sql::candidate_items_query;
    rs.open(sql, *conn);
    const long count = rs.record_count();
    std::vector<Value> item_ids;
    item_ids.reserve(static_cast<std::size_t>(count));
    for (long n = 0; n < count; ++n) {
        item_ids.push_back(rs.field("id"));
        rs.move_next();
    }
    rs.close();
    return item_ids;
}

// The new ids are checked against the 32-bit range as the generator's are: a server that is
// not strict would clip a larger one and leave entries and links pointing at another row.
std::int32_t insert_repair_drop(const std::vector<std::int32_t>& drawn) {
    connect_db();
    Transaction transaction(conn);
    const std::int32_t drop_id =
        round_to_int32(next_id(maintenance_sql::largest_lootdrop_id_query));
    const std::string drop = number_to_text(drop_id);
    sql = maintenance_sql::repair_drop_insert(drop);
    conn->execute(sql);
    for (const std::int32_t item : drawn) {
        sql = maintenance_sql::repair_drop_entry_insert(drop, number_to_text(item));
        conn->execute(sql);
    }
    transaction.commit();
    return drop_id;
}

void give_loot_table(std::int32_t npc_id, std::int32_t drop_id) {
    connect_db();
    Transaction transaction(conn);
    const std::string table =
        number_to_text(round_to_int32(next_id(maintenance_sql::largest_loottable_id_query)));
    sql = maintenance_sql::repair_table_insert(table);
    conn->execute(sql);
    sql = maintenance_sql::repair_link_insert(table, number_to_text(drop_id));
    conn->execute(sql);
    sql = maintenance_sql::repair_npc_update(table, number_to_text(npc_id));
    conn->execute(sql);
    transaction.commit();
}

void run_repair(Form1& form) {
    form.lx->set_caption("WORKING...");
    const std::vector<std::int32_t> npc_ids = read_npcs_without_loot();
    const std::vector<Value> item_ids = read_candidate_items();
    if (item_ids.empty()) {
        form.lx->set_caption(">Ready");
        show_message(no_candidate_message);
        return;
    }

    const std::int32_t drop_id = insert_repair_drop(draw_repair_items(item_ids));

    const std::string npc_count = number_to_text(static_cast<std::int64_t>(npc_ids.size()));
    for (std::size_t k = 1; k <= npc_ids.size(); ++k) {
        form.Command4->set_caption("WORKING: " + number_to_text(static_cast<std::int64_t>(k)) +
                                   "/" + npc_count);
        form.Command4->repaint_soon();
        give_loot_table(npc_ids[k - 1], drop_id);
    }

    form.Command4->set_caption("Repaired");
    form.Command4->setEnabled(false);
    form.lx->set_caption(">Ready");
}

}  // namespace

void repair_npcs_without_loot(Form1& form) {
    const std::string status = form.lx->caption();
    run_command([&] { run_repair(form); },
                [&] {
                    form.Command4->set_caption(form1_layout::repair_caption);
                    form.lx->set_caption(status);
                });
}

}  // namespace lootmaker
