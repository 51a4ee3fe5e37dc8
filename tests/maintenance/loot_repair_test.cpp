/*
 * Drives the main window's repair button against a test database and checks, statement by
 * statement, what the loot repair sends and what it leaves behind. The fixture's run() records
 * every statement of one click, together with the repair button's and status label's captions at
 * that moment, so a test can check both the SQL order and the progress shown while the repair ran.
 * Because the repair picks its items at random, next_draws() makes the same draw beforehand and
 * then resets the random state, which lets a test spell out the exact INSERTs. Each test seeds
 * NPCs, items, drops and tables, clicks, then compares the statements, the stored rows and the
 * button's final state. A last test checks draw_repair_items on its own.
 */
#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "database/odbc.h"
#include "loot/loot_state.h"
#include "main_window/main_window_layout.h"
#include "maintenance/loot_repair.h"
#include "maintenance/repair_draw.h"
#include "platform/random.h"
#include "support/main_window_fixture.h"
#include "support/shell.h"

namespace lootmaker {
namespace {

// The repair looks for its items with this exact text. next_draws sends it too, so it gets the
// candidates in the order the server lists them for the repair.
const char* const candidate_query =
    "SELECT id FROM items WHERE name LIKE 'cloth%' OR name LIKE 'rusty%'";

class LootRepair : public testing::MainWindowTest {
  protected:
    // Every statement of a click, with the repair button's caption as it went out.
    struct Sent {
        std::string statement;
        std::string caption;
        // The status label's caption at that moment; during a repair every statement goes out
        // under 'WORKING...'.
        std::string status;
    };
    // Hooks the statement observer around a single click, so each statement is captured as it goes
    // out along with the captions then shown. The observer holds sent by reference, so it is
    // cleared before sent goes out of scope.
    std::vector<Sent> run() {
        std::vector<Sent> sent;
        odbc::set_statement_observer([&](std::string_view statement) {
            sent.push_back({std::string(statement), form->repair_button->caption(),
                            form->status_label->caption()});
        });
        click(form->repair_button);
        odbc::set_statement_observer({});
        return sent;
    }
    // Drops the captions so a test can compare the order of statements alone.
    static std::vector<std::string> texts(const std::vector<Sent>& sent) {
        std::vector<std::string> result;
        for (const Sent& s : sent) {
            result.push_back(s.statement);
        }
        return result;
    }
    // The items that the next draws pick from the candidates as the server lists them.
    std::vector<std::string> next_draws() {
        std::vector<std::int32_t> candidates;
        for (const std::string& id : db->column(candidate_query)) {
            candidates.push_back(std::stoi(id));
        }
        std::vector<std::string> drawn;
        for (const std::int32_t id : draw_repair_items(candidates)) {
            drawn.push_back(std::to_string(id));
        }
        // Resets the generator after this draw, so the click's own draw starts from the same state
        // and picks the same items in the same order.
        reset_random();
        return drawn;
    }
    // Inserts an NPC at level 5. A loottable_id of 0 makes it one the repair fixes, since the
    // repair selects NPCs by loottable_id=0.
    void add_npc(int id, int loottable_id) {
        db->exec("INSERT INTO npc_types (id,name,level,loottable_id) VALUES (" +
                 std::to_string(id) + ",'npc',5," + std::to_string(loottable_id) + ")");
    }
    // Inserts an item with itemtype 10. The name goes into the SQL text as is, so it must hold no
    // single quote.
    void add_item(int id, const std::string& name) {
        db->exec("INSERT INTO items (id,itemtype,name) VALUES (" + std::to_string(id) + ",10,'" +
                 name + "')");
    }
    // The state a finished repair leaves: the button captioned Repaired and disabled, the status
    // back to >Ready, and nothing logged.
    void expect_repaired_state() {
        EXPECT_EQ(form->repair_button->caption(), "Repaired");
        EXPECT_FALSE(form->repair_button->isEnabled());
        EXPECT_EQ(form->status_label->caption(), ">Ready");
        EXPECT_TRUE(log->messages.empty());
    }
};

TEST_F(LootRepair, TwoNpcsGetTablesThreeNinetyOneAndTwo) {
    // 118 and 245 have no loot table and get repaired. 300 points at the existing table 12 and 301
    // at 999; both are left alone, since only loottable_id=0 is selected.
    add_npc(118, 0);
    add_npc(245, 0);
    add_npc(300, 12);
    add_npc(301, 999);  // points to a loot table that does not exist
    // 603 'old cloth' and 604 'sword' do not begin with cloth or rusty, so they are never drawn.
    for (auto [id, name] : std::vector<std::pair<int, std::string>>{{512, "cloth cap"},
                                                                    {517, "Rusty Sword"},
                                                                    {523, "cloth shirt"},
                                                                    {530, "rusty axe"},
                                                                    {541, "CLOTH gloves"},
                                                                    {602, "rusty dagger"},
                                                                    {603, "old cloth"},
                                                                    {604, "sword"}}) {
        add_item(id, name);
    }
    // The largest drop id is 870, so the repair drop becomes 871. Tables 12 and 390 make 390 the
    // largest table id, so the NPCs get 391 and 392.
    db->exec("INSERT INTO lootdrop VALUES (870,'old drop')");
    db->exec("INSERT INTO loottable VALUES (12,'a',0,0,0),(390,'b',0,0,0)");
    const std::vector<std::string> drawn = next_draws();

    const std::vector<Sent> sent = run();

    // The drop and its drawn entries come before any NPC: these 4 statements plus the 4 drawn
    // items make the first 8.
    std::vector<std::string> expected = {
        "SELECT id FROM npc_types WHERE loottable_id=0",
        candidate_query,
        "SELECT max(id) FROM lootdrop",
        "INSERT INTO LOOTDROP values (871,'fixed_by_BRASKEL')",
    };
    for (const std::string& item : drawn) {
        expected.push_back("INSERT INTO LOOTDROP_ENTRIES values (871," + item + ",1,1,1,0,127,1)");
    }
    // Each NPC asks for max(id) anew, so the second one sees the first's 391 and takes 392. Both
    // tables link to the one drop 871.
    for (auto [npc, table] : {std::pair<std::string, std::string>{"118", "391"}, {"245", "392"}}) {
        expected.push_back("SELECT max(id) FROM loottable");
        expected.push_back("INSERT INTO LOOTTABLE values (" + table +
                           ",'fixed_by_BRASKEL',100,1000,0)");
        expected.push_back("INSERT INTO LOOTTABLE_ENTRIES values (" + table + ",871,1,50,1,0)");
        expected.push_back("UPDATE npc_types SET loottable_id=" + table +
                           " WHERE npc_types.id=" + npc);
    }
    EXPECT_EQ(texts(sent), expected);
    // 16 = 4 leading statements + 4 draws + 4 statements for each of the 2 NPCs.
    ASSERT_EQ(sent.size(), 16u);
    // Captions are read as each statement goes out. The first 8 still show the button's own
    // caption, and NPC k's four statements show 'WORKING: k/2'.
    for (std::size_t i = 0; i < sent.size(); ++i) {
        const std::string caption = i < 8    ? main_window_layout::repair_caption
                                    : i < 12 ? "WORKING: 1/2"
                                             : "WORKING: 2/2";
        EXPECT_EQ(sent[i].caption, caption) << sent[i].statement;
        EXPECT_EQ(sent[i].status, "WORKING...") << sent[i].statement;
    }
    expect_repaired_state();
    // After the click the session holds the last statement sent, its record set is closed and its
    // connection is still open.
    EXPECT_EQ(session.sql, expected.back());
    EXPECT_FALSE(session.rs.is_open());
    ASSERT_NE(session.conn, nullptr);
    EXPECT_TRUE(session.conn->is_open());

    EXPECT_EQ(db->rows("SELECT id, name FROM lootdrop WHERE id=871"),
              (std::vector<std::vector<std::string>>{{"871", "fixed_by_BRASKEL"}}));
    // All 4 entries carry the fixed values the entry insert writes.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries WHERE lootdrop_id=871 AND "
                         "item_charges=1 AND equip_item=1 AND chance=1 AND minlevel=0 AND "
                         "maxlevel=127 AND multiplier=1"),
              4);
    EXPECT_EQ(
        db->rows("SELECT id, name, mincash, maxcash, avgcoin FROM loottable WHERE id>390 "
                 "ORDER BY id"),
        (std::vector<std::vector<std::string>>{{"391", "fixed_by_BRASKEL", "100", "1000", "0"},
                                               {"392", "fixed_by_BRASKEL", "100", "1000", "0"}}));
    EXPECT_EQ(db->rows("SELECT * FROM loottable_entries ORDER BY loottable_id"),
              (std::vector<std::vector<std::string>>{{"391", "871", "1", "50", "1", "0"},
                                                     {"392", "871", "1", "50", "1", "0"}}));
    // 300 and 301 keep their tables, even 301 with its missing 999.
    EXPECT_EQ(db->rows("SELECT id, loottable_id FROM npc_types ORDER BY id"),
              (std::vector<std::vector<std::string>>{
                  {"118", "391"}, {"245", "392"}, {"300", "12"}, {"301", "999"}}));

    // The finished repair disabled the button, so this click sends nothing.
    EXPECT_TRUE(run().empty()) << "a second click does nothing";
}

// NPC 1 already has table 40, so no NPC is selected. The drop (max 3 + 1 = 4) and its entries are
// still written, no loot table is made, and NPC 1 keeps 40.
TEST_F(LootRepair, NoNpcToRepairStillMakesTheRepairDrop) {
    add_npc(1, 40);
    add_item(7, "rusty nail");
    add_item(8, "cloth");
    db->exec("INSERT INTO lootdrop VALUES (3,'x')");
    const std::vector<std::string> drawn = next_draws();
    std::vector<std::string> expected = {
        "SELECT id FROM npc_types WHERE loottable_id=0",
        candidate_query,
        "SELECT max(id) FROM lootdrop",
        "INSERT INTO LOOTDROP values (4,'fixed_by_BRASKEL')",
    };
    for (const std::string& item : drawn) {
        expected.push_back("INSERT INTO LOOTDROP_ENTRIES values (4," + item + ",1,1,1,0,127,1)");
    }
    EXPECT_EQ(texts(run()), expected);
    expect_repaired_state();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable"), 0);
    EXPECT_EQ(db->scalar("SELECT loottable_id FROM npc_types WHERE id=1"), 40);
}

// 'Cloth Cap' is drawn, so the candidate match ignores case. With one candidate the drop gets one
// entry, and the empty loottable gives the NPC table 1.
TEST_F(LootRepair, OneCandidateItemGivesOneEntry) {
    add_npc(5, 0);
    add_item(77, "Cloth Cap");
    add_item(78, "leather cap");
    run();
    expect_repaired_state();
    EXPECT_EQ(db->column("SELECT item_id FROM lootdrop_entries"), (std::vector<std::string>{"77"}));
    EXPECT_EQ(db->scalar("SELECT loottable_id FROM npc_types WHERE id=5"), 1);
}

// Game databases often have a unique key on (lootdrop_id, item_id): drawn with replacement,
// four items from five candidates would repeat one in four runs of five.
TEST_F(LootRepair, AUniqueKeyOnDropAndItemHoldsOverManyRuns) {
    // Rejects a repeated item within one drop, so any draw with a repeat fails its run.
    db->exec("ALTER TABLE lootdrop_entries ADD PRIMARY KEY (lootdrop_id, item_id)");
    add_npc(5, 0);
    // Odd ids are 'rusty nail' and even ids 'cloth rag', so all five are candidates.
    for (int id = 1; id <= 5; ++id) {
        add_item(id, id % 2 == 0 ? "cloth rag" : "rusty nail");
    }
    db->exec("INSERT INTO lootdrop VALUES (100,'x')");
    // Only the first run finds NPC 5 at 0 and gives it table 101 (100 + 1); later runs just add
    // another drop.
    db->exec("INSERT INTO loottable VALUES (100,'x',0,0,0)");
    constexpr int runs = 25;
    for (int r = 0; r < runs; ++r) {
        // A completed repair leaves the button disabled, so each run starts from a restarted
        // program.
        restart_program();
        run();
        expect_repaired_state();
        // Stops at the first failing run and names it, instead of repeating the failure for every
        // later run.
        if (HasFailure()) {
            FAIL() << "run " << r + 1;
        }
    }
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop WHERE name='fixed_by_BRASKEL'"), runs);
    // Each repair drop must hold exactly 4 distinct items.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop d WHERE d.name='fixed_by_BRASKEL' AND "
                         "(SELECT COUNT(DISTINCT item_id) FROM lootdrop_entries e WHERE "
                         "e.lootdrop_id=d.id) <> 4"),
              0);
    EXPECT_EQ(db->scalar("SELECT loottable_id FROM npc_types WHERE id=5"), 101);
}

// With no drops or tables, the largest id counts as 0. The drop becomes 1, and the two NPCs get
// tables 1 and 2, both linking drop 1.
TEST_F(LootRepair, EmptyTablesCountAsLargestIdZero) {
    add_npc(5, 0);
    add_npc(6, 0);
    add_item(77, "cloth cap");
    run();
    expect_repaired_state();
    EXPECT_EQ(db->column("SELECT id FROM lootdrop"), std::vector<std::string>{"1"});
    EXPECT_EQ(db->rows("SELECT id, loottable_id FROM npc_types ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"5", "1"}, {"6", "2"}}));
    EXPECT_EQ(db->rows("SELECT loottable_id, lootdrop_id FROM loottable_entries ORDER BY 1"),
              (std::vector<std::vector<std::string>>{{"1", "1"}, {"2", "1"}}));
}

// 'old cloth' does not begin with cloth, so there is no candidate and the repair stops after its
// two queries.
TEST_F(LootRepair, WithoutCandidateItemsNothingIsWritten) {
    add_npc(5, 0);
    add_item(77, "leather cap");
    add_item(78, "old cloth");
    const std::vector<Sent> sent = run();
    EXPECT_EQ(texts(sent), (std::vector<std::string>{
                               "SELECT id FROM npc_types WHERE loottable_id=0", candidate_query}));
    // Exactly one message, which names both search words in quotes, and the program keeps running.
    ASSERT_EQ(log->messages.size(), 1u);
    EXPECT_NE(log->messages[0].find("\"cloth\""), std::string::npos) << log->messages[0];
    EXPECT_NE(log->messages[0].find("\"rusty\""), std::string::npos) << log->messages[0];
    EXPECT_TRUE(log->program_ends.empty());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop"), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries"), 0);
    EXPECT_EQ(db->scalar("SELECT loottable_id FROM npc_types WHERE id=5"), 0);
    // The button keeps its caption and stays enabled for another try.
    EXPECT_EQ(form->repair_button->caption(), main_window_layout::repair_caption);
    EXPECT_TRUE(form->repair_button->isEnabled());
    EXPECT_EQ(form->status_label->caption(), ">Ready");
}

// The 8 leading statements are the 4 fixed ones plus the 4 drawn items. Each of the 12 NPCs then
// sends 4, all under 'WORKING: k/12'.
TEST_F(LootRepair, CaptionCountsTheNpcs) {
    for (int id = 1; id <= 12; ++id) {
        add_npc(id, 0);
    }
    add_item(77, "cloth cap");
    add_item(78, "rusty nail");
    add_item(79, "cloth belt");
    add_item(80, "rusty pick");
    const std::vector<Sent> sent = run();
    ASSERT_EQ(sent.size(), 8u + 4u * 12u);
    for (std::size_t k = 1; k <= 12; ++k) {
        for (std::size_t s = 0; s < 4; ++s) {
            EXPECT_EQ(sent[8 + 4 * (k - 1) + s].caption, "WORKING: " + std::to_string(k) + "/12");
        }
    }
    // Index 16 is the first statement of the third NPC.
    EXPECT_EQ(sent[8 + 4 * 2].caption, "WORKING: 3/12");
    expect_repaired_state();
}

// The trigger refuses only NPC 245's update, which comes after its table and link were already
// inserted.
TEST_F(LootRepair, AFailedNpcKeepsNothingOfItsOwn) {
    add_npc(118, 0);
    add_npc(245, 0);
    add_item(77, "cloth cap");
    db->exec("INSERT INTO loottable VALUES (390,'b',0,0,0)");
    db->exec(
        "CREATE TRIGGER refuse_npc BEFORE UPDATE ON npc_types FOR EACH ROW BEGIN IF NEW.id=245 "
        "THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='npc refused'; END IF; END");
    run();
    ASSERT_EQ(log->messages.size(), 1u);
    // 1644 is the error number the server gives a SIGNAL, and it is shown as a run-time error.
    EXPECT_EQ(log->messages[0].rfind("Run-time error '1644':\r\n\r\n", 0), 0u) << log->messages[0];
    EXPECT_NE(log->messages[0].find("npc refused"), std::string::npos);
    EXPECT_TRUE(log->program_ends.empty());
    // 118 keeps its table 391. 245 stays at 0, and its table 392 and its link are gone: only 391
    // remains beside 390.
    EXPECT_EQ(db->rows("SELECT id, loottable_id FROM npc_types ORDER BY id"),
              (std::vector<std::vector<std::string>>{{"118", "391"}, {"245", "0"}}));
    EXPECT_EQ(db->column("SELECT id FROM loottable ORDER BY id"),
              (std::vector<std::string>{"390", "391"}));
    EXPECT_EQ(db->column("SELECT loottable_id FROM loottable_entries"),
              std::vector<std::string>{"391"});
    EXPECT_EQ(form->repair_button->caption(), main_window_layout::repair_caption);
    EXPECT_TRUE(form->repair_button->isEnabled());
    // A failed repair sets the status to '>READY' in capitals, where a finished one shows
    // '>Ready'.
    EXPECT_EQ(form->status_label->caption(), ">READY");
}

// Refusing every entry insert makes the repair fail while its drop is being written.
TEST_F(LootRepair, AFailedRepairDropLeavesNoRow) {
    add_npc(5, 0);
    add_item(77, "cloth cap");
    db->exec(
        "CREATE TRIGGER refuse_entry BEFORE INSERT ON lootdrop_entries FOR EACH ROW SIGNAL "
        "SQLSTATE '45000' SET MESSAGE_TEXT='entry refused'");
    const std::vector<Sent> sent = run();
    EXPECT_EQ(sent.back().statement.rfind("INSERT INTO LOOTDROP_ENTRIES", 0), 0u);
    ASSERT_EQ(log->messages.size(), 1u);
    EXPECT_NE(log->messages[0].find("entry refused"), std::string::npos);
    // The drop row inserted before the refused entry is gone too, and no NPC was reached.
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop"), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable"), 0);
    EXPECT_EQ(db->scalar("SELECT loottable_id FROM npc_types WHERE id=5"), 0);
    EXPECT_TRUE(form->repair_button->isEnabled());
}

// A user who may write drops and their entries but no loot table: every press fails at the first
// NPC's loot table, as a run-time error that leaves the button for another try, and no press
// leaves a repair drop that nothing links.
TEST_F(LootRepair, ARepairFailingAtItsFirstNpcLeavesNoDrop) {
    add_npc(5, 0);
    add_npc(6, 0);
    add_item(77, "cloth cap");
    add_item(78, "rusty nail");
    const testing::TestUser user(*db, "_repair", "repair-pass-1");
    const std::string account = user.account();
    // The tests' own user may not grant: root of the sandbox server does.
    const char* sandbox = std::getenv("LOOTMAKER_SANDBOX");
    ASSERT_NE(sandbox, nullptr) << "run the tests through scripts/with-sandbox.sh";
    // Grants read on the whole database and insert only on the two drop tables; loottable is not
    // granted.
    ASSERT_NO_THROW(testing::root_sql(
        sandbox, "GRANT SELECT ON " + db->name() + ".* TO " + account + "; GRANT INSERT ON " +
                     db->name() + ".lootdrop TO " + account + "; GRANT INSERT ON " + db->name() +
                     ".lootdrop_entries TO " + account));
    // The session's credentials become the limited user's, so the repair's statements run under
    // its grants.
    session.user = user.name();
    session.password = user.password();

    // Three presses show that the failure repeats and leaves nothing behind each time.
    for (int press = 1; press <= 3; ++press) {
        log->messages.clear();
        const std::vector<Sent> sent = run();
        ASSERT_EQ(log->messages.size(), 1u) << "press " << press;
        EXPECT_EQ(log->messages[0].rfind("Run-time error '1142':\r\n\r\n", 0), 0u)
            << log->messages[0];
        // The last statement sent is the first NPC's table insert, with id 1 because the table is
        // empty.
        EXPECT_EQ(sent.back().statement.rfind("INSERT INTO LOOTTABLE values (1,", 0), 0u)
            << sent.back().statement;
        EXPECT_TRUE(log->program_ends.empty());
        EXPECT_EQ(form->repair_button->caption(), main_window_layout::repair_caption);
        EXPECT_TRUE(form->repair_button->isEnabled());
        // The drop and entries this user could write are gone after each press.
        EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop"), 0) << "press " << press;
        EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries"), 0) << "press " << press;
        EXPECT_EQ(db->scalar("SELECT count(*) FROM npc_types WHERE loottable_id=0"), 2);
    }
}

// Clears every row the first repair wrote, re-enables the button, changes the level, category and
// loot rule, and resets the random state. The second repair must then send the very same
// statements.
TEST_F(LootRepair, LevelCategoryAndRuleChangeNothing) {
    add_npc(5, 0);
    add_item(77, "cloth cap");
    const std::vector<std::string> first = texts(run());
    ASSERT_FALSE(first.empty());
    db->exec("DELETE FROM lootdrop");
    db->exec("DELETE FROM lootdrop_entries");
    db->exec("DELETE FROM loottable");
    db->exec("DELETE FROM loottable_entries");
    db->exec("UPDATE npc_types SET loottable_id=0");
    form->repair_button->setEnabled(true);
    select_level("65-99");
    select_category(7);
    // A rule that would empty any query it was added to.
    loot.rule_clause = " AND 1=0";
    reset_random();
    EXPECT_EQ(texts(run()), first);
}

// draw_repair_items returns the smaller of 4 and the number of distinct candidates, with no
// repeats and only ids from the list.
TEST(RepairDraw, DistinctItemsWhileTheCandidatesHoldThem) {
    struct Case {
        const char* name;
        std::vector<std::int32_t> candidates;
        std::size_t items;
    };
    const Case cases[] = {
        {"many", {512, 517, 523, 530, 541, 602}, 4},
        {"exactly four", {1, 2, 3, 4}, 4},
        {"four with repeats", {5, 5, 6, 6, 7, 7, 8, 8}, 4},
        {"three distinct", {9, 9, 10, 11, 11}, 3},
        {"one", {77}, 1},
    };
    for (const Case& c : cases) {
        // 200 runs per case, so a rare repeat would show up.
        for (int run = 0; run < 200; ++run) {
            const std::vector<std::int32_t> drawn = draw_repair_items(c.candidates);
            ASSERT_EQ(drawn.size(), c.items) << c.name;
            EXPECT_EQ(std::set<std::int32_t>(drawn.begin(), drawn.end()).size(), c.items) << c.name;
            for (const std::int32_t id : drawn) {
                EXPECT_NE(std::find(c.candidates.begin(), c.candidates.end(), id),
                          c.candidates.end())
                    << c.name;
            }
        }
    }
}

}  // namespace
}  // namespace lootmaker
