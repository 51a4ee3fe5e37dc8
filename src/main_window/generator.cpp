/*
 * Runs the Execute command against the shared module state (sql, rs, conn, item_list, level
 * range). It takes the drop settings once, fills the item list from the category query or counts
 * the pasted custom list, checks there are enough distinct ids, and reads the NPCs of the level
 * range. Each NPC then rolls whether it gets a new lootdrop with its entries, linked to its loot
 * table. Every refusal shows its message and unwinds through Refused before the first insert, and
 * the status label and progress line follow each NPC.
 */
#include "main_window/generator.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "database/module1.h"
#include "main_window/drop_drawing.h"
#include "main_window/form1.h"
#include "main_window/item_query.h"
#include "platform/command_lock.h"
#include "platform/conversions.h"
#include "platform/message_box.h"
#include "platform/random.h"
#include "platform/runtime.h"

namespace lootmaker {

namespace {

// A loottable_id of 0 marks an NPC that gets no drop in this run.
struct Npc {
    std::int32_t id;
    std::int32_t loottable_id;
};

// What one run takes once at its start, so that a change made while it lets events run
// cannot rename or resize the drops that follow.
struct RunSettings {
    std::int16_t npc_perc;
    double lootdrop_perc;
    double loottable_perc;
    std::string drop_name;
    int per_drop;
};

// Raised when a run is refused before anything is written; its message has been shown.
struct Refused {};

// The message is shown here, so the catch in execute_generation only restores the idle state.
void refuse(const std::string& message) {
    show_message(message);
    throw Refused{};
}

// Category mode: the ids of the category's items, with the rule in force, into item_list.
int fill_item_list_from_query(Form1& form) {
    form.lx->set_caption("Generating Items Lists");
    form.lx->repaint();
    do_events();
    sql = item_query();
    reseed_random_from_clock();
    open_query(sql);
    // A negative record_count marks a failed query, with its text in last_query_error; zero means
    // nothing matched.
    if (record_count < 0) {
        refuse("The item query failed, nothing was written:\r\n" + last_query_error);
    }
    if (record_count == 0) {
        refuse("No item matches the selected category and rule, nothing was written.");
    }
    rs.move_first();
    // item_list is 1-based and holds item_list_places ids; rows past that are left unread.
    const int total = std::min<long>(rs.record_count(), item_list_places);
    for (int k = 1; k <= total; ++k) {
        item_list[k] = rs.field(0).as_number();
        rs.move_next();
    }
    rs.close();
    return total;
}

// Custom mode: the pasted ids before the first 0.
int count_custom_list(Form1& form) {
    form.lx->set_caption("Using Custom List...");
    int total = item_list_places;
    // The first 0 ends the list: ids in places 1 to 3 and a 0 in place 4 give 3; with no 0, every
    // place counts.
    for (int k = 1; k <= item_list_places; ++k) {
        if (item_list[k] == 0) {
            total = k - 1;
            break;
        }
    }
    show_message("Using Your Custom Item List - [" + number_to_text(total) + " items]");
    return total;
}

std::vector<Npc> read_npcs(const std::string& low, const std::string& high) {
    connect_db();
    sql = "SELECT id,loottable_id FROM npc_types WHERE level>=" + low + " AND level<=" + high;
    rs.open(sql, *conn);
    // Refusing on zero NPCs also keeps the progress step in generate from dividing by zero.
    const long total = rs.record_count();
    if (total == 0) {
        rs.close();
        refuse("No NPC has a level from " + low + " to " + high + ", nothing was written.");
    }
    std::vector<Npc> npcs;
    npcs.reserve(total);
    rs.move_first();
    for (long k = 0; k < total; ++k) {
        npcs.push_back({round_to_int32(number_from_text(rs.field("id").as_text())),
                        round_to_int32(number_from_text(rs.field("loottable_id").as_text()))});
        rs.move_next();
    }
    rs.close();
    // One run attaches at most one new drop to a loot table: its first NPC keeps it.
    std::unordered_set<std::int32_t> seen;
    // An id already seen is set to 0: loot tables 7, 7, 9 leave the second NPC with 0. A 0 from
    // the table itself is never recorded.
    for (Npc& npc : npcs) {
        if (npc.loottable_id != 0 && !seen.insert(npc.loottable_id).second) {
            npc.loottable_id = 0;
        }
    }
    return npcs;
}

void insert_drop(const Npc& npc, const RunSettings& run) {
    // lootdrop() is called first and lootdrop_id read after it; the unit's commit comes only after
    // the drop row, its per_drop entries and the loot table link.
    auto unit = lootdrop();
    const std::string id = number_to_text(lootdrop_id);
    sql = "INSERT INTO lootdrop (id,name) values (" + id + ",\"" + run.drop_name + "\")";
    conn->execute(sql);
    generate_random_unique_list_for_drop(run.per_drop);
    const std::string chance = number_to_text_whole(run.lootdrop_perc);
    for (int d = 1; d <= run.per_drop; ++d) {
        sql = "INSERT INTO lootdrop_entries values (" + id + "," + number_to_text(drop_items[d]) +
              ",1,1," + chance + ",0,127,1)";
        conn->execute(sql);
    }
    sql = "INSERT INTO loottable_entries values (" + number_to_text(npc.loottable_id) + "," + id +
          ",1," + number_to_text_whole(run.loottable_perc) + ",1,0)";
    conn->execute(sql);
    unit->commit();
}

void generate(Form1& form, float progress_end) {
    const std::string low = level_low;
    const std::string high = level_high;
    RunSettings run{};
    run.per_drop = items_per_drop;
    run.npc_perc = floor_to_int16(number_from_text(form.perc_of_npcs->value()));
    run.lootdrop_perc = floor_whole(number_from_text(form.lootdrop_percentx->value()));
    run.loottable_perc = floor_whole(number_from_text(form.loottable_percentx->value()));
    // Sets item_class_name from the checked option before the drop name uses it.
    form.Generate_item_class_sql();
    run.drop_name = "lvl_" + low + "-" + high + "_CUSTOM_" + item_class_name;

    const int total =
        custom_list_active ? count_custom_list(form) : fill_item_list_from_query(form);
    item_count = static_cast<std::int16_t>(total);
    // With per_drop above the number of distinct ids no drop could be filled, so the run stops
    // before the NPC query.
    if (run.per_drop > 0) {
        const int distinct = distinct_item_ids();
        if (run.per_drop > distinct) {
            refuse("A drop needs " + number_to_text(run.per_drop) +
                   " different items, but the item list holds only " + number_to_text(distinct) +
                   "; nothing was written.");
        }
    }

    form.lx->set_caption("Generating NPC Lists");
    const std::vector<Npc> npcs = read_npcs(low, high);
    connect_db();

    const float start = form.progress.x1();
    const float width = progress_end - start;
    form.progress.set_x2(start);
    // Each NPC moves the line by an equal step: from x1 100 to an end of 400 over 150 NPCs is 2
    // per NPC, so x2 reaches 400 at the last.
    const double step = static_cast<double>(width) / static_cast<double>(npcs.size());
    double sum = 0;
    std::string of_total = number_to_text(static_cast<std::int64_t>(npcs.size()));
    of_total.insert(0, 1, '/');
    for (std::size_t k = 0; k < npcs.size(); ++k) {
        form.lx->set_caption_soon("> " + number_to_text(static_cast<std::int64_t>(k + 1)) +
                                  of_total);
        sum += step;
        form.progress.set_x2_soon(static_cast<float>(form.progress.x1() + sum));
        do_events();
        // roll is a whole number from 1 up; a fraction of 0.237 gives 24, which passes when
        // npc_perc is 25.
        const double roll = std::floor(static_cast<double>(random_fraction()) * 100.0) + 1.0;
        if (roll < run.npc_perc && npcs[k].loottable_id != 0) {
            insert_drop(npcs[k], run);
        }
    }
    conn->close();
}

}  // namespace

void execute_generation(Form1& form) {
    // An empty level end leaves without touching the window.
    if (level_high.empty() || level_low.empty()) {
        return;
    }
    // The line's full end is kept to restore it after the run has shrunk and regrown it.
    const float progress_end = form.progress.x2();
    auto back_to_idle = [&form, progress_end] {
        form.progress.set_x2(progress_end);
        form.lx->set_caption(">Ready");
        form.Command2->setEnabled(true);
        form.Command3->setEnabled(true);
    };
    // back_to_idle is also handed to run_command; the body calls it on its own two exits, after
    // the lock scope has closed.
    run_command(
        [&] {
            form.Command2->setEnabled(false);
            form.Command3->setEnabled(false);
            try {
                CommandLock::Scope lock;
                generate(form, progress_end);
            } catch (const Refused&) {
                back_to_idle();
                return;
            }
            back_to_idle();
            show_message("Completed!");
        },
        back_to_idle);
}

}  // namespace lootmaker
