// The generation, the deletion and the repair as operations on the shared session and loot
// state, with no window: what each writes, what it reports, and what it refuses.

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "loot/generate_loot.h"
#include "loot/loot_categories.h"
#include "loot/loot_state.h"
#include "loot/progress.h"
#include "maintenance/drop_deletion.h"
#include "maintenance/loot_repair.h"
#include "platform/app_error.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

// Keeps every call of the Progress interface instead of showing it, so a case can compare the
// status lines, the fraction steps and the count of event runs; every case expects no message at
// all.
class RecordingProgress : public Progress {
  public:
    void status(const std::string& text) override { statuses.push_back(text); }
    void fraction(double done) override { fractions.push_back(done); }
    void let_events_run() override { ++event_runs; }
    void message(const std::string& text) override { messages.push_back(text); }

    std::vector<std::string> statuses;
    std::vector<double> fractions;
    std::vector<std::string> messages;
    int event_runs = 0;
};

// Armour over the level range 01-10, every drop of two items.
RunSettings settings(std::int16_t npc_perc, const char* low = "01", const char* high = "10") {
    // Only npc_perc varies between the cases. With 101 every in-range NPC gets a drop in the
    // seeded rows, and with 1 none does.
    RunSettings run;
    run.level_low = low;
    run.level_high = high;
    run.npc_perc = npc_perc;
    run.lootdrop_perc = 10;
    run.loottable_perc = 50;
    run.per_drop = 2;
    return run;
}

// Selects category 0 on the shared loot state before take_category copies it into the run. The
// expected drop names end in _armour.
void generate(RunSettings run, RecordingProgress& progress) {
    select_loot_category(loot, 0);
    run.take_category(loot);
    generate_loot(loot, session, run, progress);
}

// Deletion reads its level range from the shared loot state, not from a RunSettings.
void delete_range(const char* low, const char* high) {
    loot.level_low = low;
    loot.level_high = high;
    delete_generated_drops(loot, session);
}

// Rows of a query, each row's columns joined by ",".
struct Expected {
    const char* query;
    std::vector<std::string> rows;
};

// seed runs before the operation. statuses must match exactly and in order, even when the run is
// refused.
struct OperationCase {
    const char* name;
    std::vector<std::string> seed;
    std::function<void(RecordingProgress&)> run;
    const char* refusal;  // the message of the refusal, or nullptr when it runs through
    std::vector<std::string> statuses;
    std::vector<Expected> expected;
};

// NPCs 1 and 2 share loot table 7 and NPC 3 has table 8. NPC 4 is at level 11, outside 01-10,
// which leaves three NPCs in range and the steps "> 1/3" to "> 3/3".
const char* const npcs_in_range =
    "INSERT INTO npc_types (id, name, level, loottable_id) VALUES "
    "(1,'a',5,7), (2,'b',6,7), (3,'c',10,8), (4,'d',11,9)";
// Three items of type 10. Each drop takes two of them, so each generated drop has two entries.
const char* const armour =
    "INSERT INTO items (id, itemtype, name) VALUES (101,10,'x'), (102,10,'y'), (103,10,'z')";
const char* const links = "SELECT loottable_id, lootdrop_id FROM loottable_entries ORDER BY 1";
const char* const drops = "SELECT id, name FROM lootdrop ORDER BY id";
const char* const entries_per_drop =
    "SELECT lootdrop_id, COUNT(*) FROM lootdrop_entries GROUP BY 1 ORDER BY 1";
const char* const npc_tables = "SELECT id, loottable_id FROM npc_types ORDER BY id";

// Generation gives table 7 one link even though two NPCs use it. Deletion removes drops 1 and 4,
// whose names start with lvl_01-10_CUSTOM_, together with their links and entries; it keeps the
// other range and the lvlx name. Repair gives NPCs 5 and 6 new tables 13 and 14, after the
// existing 12, both linked to drop 1.
const OperationCase cases[] = {
    {"GenerationGivesALootTableThatNpcsShareOneDrop",
     {npcs_in_range, armour},
     [](RecordingProgress& p) { generate(settings(101), p); },
     nullptr,
     {"Generating Items Lists", "Generating NPC Lists", "> 1/3", "> 2/3", "> 3/3"},
     {{links, {"7,1", "8,2"}},
      {drops, {"1,lvl_01-10_CUSTOM_armour", "2,lvl_01-10_CUSTOM_armour"}},
      {entries_per_drop, {"1,2", "2,2"}}}},
    {"GenerationWithAShareOfOneGivesNoNpcADrop",
     {npcs_in_range, armour},
     [](RecordingProgress& p) { generate(settings(1), p); },
     nullptr,
     {"Generating Items Lists", "Generating NPC Lists", "> 1/3", "> 2/3", "> 3/3"},
     {{links, {}}, {drops, {}}}},
    {"GenerationRefusesARangeWithoutNpcs",
     {npcs_in_range, armour},
     [](RecordingProgress& p) { generate(settings(101, "21", "30"), p); },
     "No NPC has a level from 21 to 30, nothing was written.",
     {"Generating Items Lists", "Generating NPC Lists"},
     {{links, {}}, {drops, {}}}},
    {"DeletionTakesTheRangesGeneratedDropsOnly",
     {"INSERT INTO lootdrop VALUES (1,'lvl_01-10_CUSTOM_armour'), (2,'lvl_11-20_CUSTOM_armour'), "
      "(3,'lvlx01-10_CUSTOM_armour'), (4,'lvl_01-10_CUSTOM_Potions')",
      "INSERT INTO lootdrop_entries VALUES (1,101,1,1,10,0,127,1), (2,101,1,1,10,0,127,1), "
      "(4,102,1,1,10,0,127,1)",
      "INSERT INTO loottable_entries VALUES (7,1,1,50,1,0), (8,2,1,50,1,0), (9,4,1,50,1,0)"},
     [](RecordingProgress&) { delete_range("01", "10"); },
     nullptr,
     {},
     {{drops, {"2,lvl_11-20_CUSTOM_armour", "3,lvlx01-10_CUSTOM_armour"}},
      {links, {"8,2"}},
      {entries_per_drop, {"2,1"}}}},
    {"RepairGivesEveryNpcWithoutLootOneSharedDrop",
     {"INSERT INTO npc_types (id, name, level, loottable_id) VALUES (5,'a',1,0), (6,'b',1,0), "
      "(7,'c',1,12)",
      "INSERT INTO loottable VALUES (12,'kept',0,0,0)",
      "INSERT INTO items (id, itemtype, name) VALUES (77,10,'cloth cap'), (78,10,'rusty axe'), "
      "(79,10,'cloth shirt'), (80,10,'rusty sword'), (81,10,'iron helm')"},
     [](RecordingProgress& p) { repair_npcs_without_loot(session, p); },
     nullptr,
     {"WORKING: 1/2", "WORKING: 2/2"},
     {{npc_tables, {"5,13", "6,14", "7,12"}},
      {drops, {"1,fixed_by_BRASKEL"}},
      {links, {"13,1", "14,1"}},
      {entries_per_drop, {"1,4"}}}},
    {"RepairRefusesWithoutSimpleItems",
     {"INSERT INTO npc_types (id, name, level, loottable_id) VALUES (5,'a',1,0)",
      "INSERT INTO items (id, itemtype, name) VALUES (81,10,'iron helm')"},
     [](RecordingProgress& p) { repair_npcs_without_loot(session, p); },
     no_candidate_message,
     {},
     {{npc_tables, {"5,0"}}, {drops, {}}}},
};

// Lets gtest print a case by its name instead of by its bytes.
void PrintTo(const OperationCase& c, std::ostream* os) {
    *os << c.name;
}

class Operations : public ::testing::TestWithParam<OperationCase> {
  protected:
    testing::TestDatabase db;
};

// Joins each row's columns with commas; for example, the columns 7 and 1 become "7,1". An empty
// row gives "", and the rows keep the order set by the query's ORDER BY.
std::vector<std::string> joined_rows(testing::TestDatabase& db, const std::string& query) {
    std::vector<std::string> result;
    for (const auto& row : db.rows(query)) {
        std::string text;
        for (const std::string& column : row) {
            text += (text.empty() ? "" : ",") + column;
        }
        result.push_back(text);
    }
    return result;
}

// The rows are read back even after a refusal, so the refusal cases also prove that nothing was
// written.
TEST_P(Operations, WriteReportAndRefuseWithoutAWindow) {
    const OperationCase& c = GetParam();
    db.exec_all(c.seed);
    RecordingProgress progress;
    // A refusal case fails if the run returns normally. Any exception other than Refusal passes
    // through and fails the test.
    if (c.refusal == nullptr) {
        c.run(progress);
    } else {
        try {
            c.run(progress);
            ADD_FAILURE() << "no refusal";
        } catch (const Refusal& refusal) {
            EXPECT_EQ(refusal.message(), c.refusal);
        }
    }
    EXPECT_EQ(progress.statuses, c.statuses);
    // Refusals arrive as exceptions, never through the progress message channel.
    EXPECT_TRUE(progress.messages.empty());
    for (const Expected& e : c.expected) {
        EXPECT_EQ(joined_rows(db, e.query), e.rows) << e.query;
    }
}

// Each instance is named after its case's name field.
INSTANTIATE_TEST_SUITE_P(Sandbox, Operations, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// With a share of 1 no NPC gets a drop, yet the fraction still steps once per NPC: 0, then 1/3,
// 2/3 and 1 for the three NPCs in range.
TEST(GenerationProgress, TheLineStepsToTheEndOnceAnNpcIsDone) {
    testing::TestDatabase db;
    db.exec_all({npcs_in_range, armour});
    RecordingProgress progress;
    generate(settings(1), progress);
    EXPECT_EQ(progress.fractions, (std::vector<double>{0, 1.0 / 3, 2.0 / 3, 1}));
    EXPECT_EQ(progress.event_runs, 1 + 3) << "once while the items are read, once per NPC";
}

}  // namespace
}  // namespace lootmaker
