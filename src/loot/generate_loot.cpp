/*
 * Generates new random loot drops for the NPCs of a level range. generate_loot fills or counts the
 * candidate item list, checks that it holds enough distinct ids, reads the NPCs, then rolls once
 * for each NPC. Each NPC that is picked and has a loot table gets a drop from insert_drop, which
 * writes the lootdrop row, its entries and the loot table link in one unit committed at its end.
 * Every Refusal is raised before the first insert. All steps share the session's sql string and
 * connection.
 */
#include "loot/generate_loot.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/db_session.h"
#include "loot/drop_drawing.h"
#include "loot/drop_name.h"
#include "loot/item_query.h"
#include "loot/loot_state.h"
#include "loot/progress.h"
#include "platform/app_error.h"
#include "platform/conversions.h"
#include "platform/random.h"

namespace lootmaker {

namespace {

// A loottable_id of 0 marks an NPC that gets no drop: either it has no table, or an earlier NPC
// already claimed its table.
struct Npc {
    std::int32_t id;
    std::int32_t loottable_id;
};

// Category mode: the ids of the category's items, with the rule in force, into item_list.
int fill_item_list_from_query(LootState& loot, DbSession& session, const RunSettings& run,
                              Progress& progress) {
    progress.status("Generating Items Lists");
    progress.let_events_run();
    session.sql = item_query(run.item_types, loot.rule_clause);
    reseed_random_from_clock();
    // Read forward: only the ids that fit the list are kept, the rest are counted.
    int k = 0;
    // The handler runs once per row; the returned count covers every row read, and a negative
    // count means the query failed.
    const std::int32_t rows = session.open_query(session.sql, [&](const Row& row) {
        // Ids past place 32767 are not stored; the pre-increment puts the first id in place 1.
        if (k < item_list_places) {
            loot.item_list[++k] = row.field(0).as_number();
        }
    });
    if (rows < 0) {
        throw Refusal("The item query failed, nothing was written:\r\n" + session.last_query_error);
    }
    if (rows == 0) {
        throw Refusal("No item matches the selected category and rule, nothing was written.");
    }
    // rows counts every match, so 40000 matching items still leave only 32767 usable places.
    return std::min<int>(rows, item_list_places);
}

// For needed 3 and distinct 1: "A drop needs 3 different items, but the item list holds only 1;
// nothing was written."
std::string too_few_items_message(int needed, int distinct) {
    const std::string needs = needed == 1
                                  ? "A drop needs 1 item"
                                  : "A drop needs " + number_to_text(needed) + " different items";
    const std::string holds =
        distinct == 0 ? "holds none" : "holds only " + number_to_text(distinct);
    return needs + ", but the item list " + holds + "; nothing was written.";
}

// Custom mode: the pasted ids before the first 0.
int count_custom_list(const LootState& loot, Progress& progress) {
    progress.status("Using Custom List...");
    // A list with no 0 uses all 32767 places; a 0 in place 1 gives 0 items.
    int total = item_list_places;
    for (int k = 1; k <= item_list_places; ++k) {
        if (loot.item_list[k] == 0) {
            total = k - 1;
            break;
        }
    }
    progress.message("Using Your Custom Item List - [" + number_to_text(total) + " items]");
    return total;
}

std::vector<Npc> read_npcs(DbSession& session, const std::string& low, const std::string& high) {
    session.connect_db();
    session.sql =
        "SELECT id,loottable_id FROM npc_types WHERE level>=" + low + " AND level<=" + high;
    std::vector<Npc> npcs;
    // The ids are read as text, converted and rounded to whole numbers.
    session.rs.read_each(session.sql, *session.conn, [&](const Row& row) {
        npcs.push_back({round_to_int32(number_from_text(row.field("id").as_text())),
                        round_to_int32(number_from_text(row.field("loottable_id").as_text()))});
    });
    if (npcs.empty()) {
        throw Refusal("No NPC has a level from " + low + " to " + high + ", nothing was written.");
    }
    // One run attaches at most one new drop to a loot table: its first NPC keeps it.
    std::unordered_set<std::int32_t> seen;
    // For tables 5, 5, 7 this leaves 5, 0, 7. A table of 0 is never entered in seen.
    for (Npc& npc : npcs) {
        if (npc.loottable_id != 0 && !seen.insert(npc.loottable_id).second) {
            npc.loottable_id = 0;
        }
    }
    return npcs;
}

void insert_drop(LootState& loot, DbSession& session, const Npc& npc, const RunSettings& run,
                 const std::string& drop_name) {
    // lootdrop sets loot.lootdrop_id, which every insert below uses; the inserts take effect only
    // at the commit at the end.
    auto unit = lootdrop(loot, session);
    std::string& sql = session.sql;
    const std::string id = number_to_text(loot.lootdrop_id);
    sql = "INSERT INTO lootdrop (id,name) values (" + id + ",\"" + drop_name + "\")";
    session.conn->execute(sql);
    // Fills drop_items places 1 to per_drop, which the entry loop reads.
    generate_random_unique_list_for_drop(loot, run.per_drop);
    const std::string chance = number_to_text_whole(run.lootdrop_perc);
    for (int d = 1; d <= run.per_drop; ++d) {
        sql = "INSERT INTO lootdrop_entries values (" + id + "," +
              number_to_text(loot.drop_items[d]) + ",1,1," + chance + ",0,127,1)";
        session.conn->execute(sql);
    }
    sql = "INSERT INTO loottable_entries values (" + number_to_text(npc.loottable_id) + "," + id +
          ",1," + number_to_text_whole(run.loottable_perc) + ",1,0)";
    session.conn->execute(sql);
    unit->commit();
}

}  // namespace

int generate_loot(LootState& loot, DbSession& session, const RunSettings& run, Progress& progress) {
    const std::string drop_name =
        generated_drop_name(level_range(run.level_low, run.level_high), run.category_name);

    // In custom mode the item query is not run at all.
    const int total = loot.custom_list_active
                          ? count_custom_list(loot, progress)
                          : fill_item_list_from_query(loot, session, run, progress);
    // total is at most 32767, so it fits the 16-bit count.
    loot.item_count = static_cast<std::int16_t>(total);
    // With per_drop 0 the check is skipped, and each drop gets no entries.
    if (run.per_drop > 0) {
        const int distinct = distinct_item_ids(loot);
        if (run.per_drop > distinct) {
            throw Refusal(too_few_items_message(run.per_drop, distinct));
        }
    }

    progress.status("Generating NPC Lists");
    const std::vector<Npc> npcs = read_npcs(session, run.level_low, run.level_high);
    session.connect_db();

    progress.fraction(0);
    const double n = static_cast<double>(npcs.size());
    std::string of_total = number_to_text(static_cast<std::int64_t>(npcs.size()));
    // of_total reads "/250" for 250 NPCs, so the status line shows "> 3/250".
    of_total.insert(0, 1, '/');
    int written = 0;
    for (std::size_t k = 0; k < npcs.size(); ++k) {
        progress.status("> " + number_to_text(static_cast<std::int64_t>(k + 1)) + of_total);
        progress.fraction(static_cast<double>(k + 1) / n);
        progress.let_events_run();
        // roll is a whole number from 1 to 100. With npc_perc 30, rolls 1 to 29 pass, which is 29
        // in 100.
        const double roll = std::floor(static_cast<double>(random_fraction()) * 100.0) + 1.0;
        if (roll < run.npc_perc && npcs[k].loottable_id != 0) {
            insert_drop(loot, session, npcs[k], run, drop_name);
            ++written;
        }
    }
    // The connection stays open across every drop and is closed only after the last NPC.
    session.conn->close();
    return written;
}

}  // namespace lootmaker
