/*
 * Tests that pressing the delete button removes only the lootdrop rows named in the generated
 * pattern for the selected level range, together with their lootdrop_entries and loottable_entries
 * rows, and nothing else. Each test seeds rows with add_drop, presses the button through run() or
 * click(), and then checks the statements sent, the rows left, the button caption and the message
 * log. Unless select_level picks another range, the range is 01-10, as the expected statements
 * show. A refused statement must leave every row as it was and log exactly one message.
 */
#include <string>
#include <vector>

#include "database/db_session.h"
#include "database/odbc.h"
#include "loot/loot_categories.h"
#include "main_window/main_window_layout.h"
#include "maintenance/drop_deletion.h"
#include "maintenance/seed.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

using testing::add_drop;
using testing::count_of;

class DropDeletion : public testing::MainWindowTest {
  protected:
    // The log exists only for the click, so it holds exactly the statements sent by this one
    // press.
    std::vector<std::string> run() {
        testing::StatementLog statements;
        click(form->delete_button);
        return statements.statements;
    }
    // Ids come back as text in ascending order, so they can be compared directly with a literal
    // vector.
    std::vector<std::string> drop_ids() {
        return db->column("SELECT id FROM lootdrop ORDER BY id");
    }
};

TEST_F(DropDeletion, NoDropInTheRange) {
    add_drop(*db, 7, "lvl_11-20_CUSTOM_armour", 40);
    // The underscores are escaped so LIKE matches them literally and not as single-character
    // wildcards. The lootdrop DELETE is sent even when the SELECT found no ids; no per-drop
    // deletes follow it.
    const std::vector<std::string> expected = {
        "SELECT id from lootdrop WHERE lootdrop.name like 'lvl\\_01-10\\_CUSTOM\\_%'",
        "DELETE FROM lootdrop WHERE lootdrop.name like 'lvl\\_01-10\\_CUSTOM\\_%'",
    };
    EXPECT_EQ(run(), expected);
    EXPECT_EQ(drop_ids(), std::vector<std::string>{"7"});
    EXPECT_EQ(form->delete_button->caption(), main_window_layout::delete_caption);
    // After the press the session keeps the last statement, but its connection and record set are
    // closed.
    EXPECT_EQ(session.sql, expected.back());
    ASSERT_NE(session.conn, nullptr);
    EXPECT_FALSE(session.conn->is_open());
    EXPECT_FALSE(session.rs.is_open());
    EXPECT_TRUE(log->messages.empty());
}

TEST_F(DropDeletion, TwoDropsGoWithTheirEntriesAndLinks) {
    add_drop(*db, 1001, "lvl_01-10_CUSTOM_armour", 77);
    add_drop(*db, 1002, "lvl_01-10_CUSTOM_weapon", 78);
    const std::vector<std::string> expected = {
        "SELECT id from lootdrop WHERE lootdrop.name like 'lvl\\_01-10\\_CUSTOM\\_%'",
        "DELETE FROM lootdrop WHERE lootdrop.name like 'lvl\\_01-10\\_CUSTOM\\_%'",
        "DELETE FROM lootdrop_entries WHERE lootdrop_id=1001",
        "DELETE FROM loottable_entries WHERE lootdrop_id=1001",
        "DELETE FROM lootdrop_entries WHERE lootdrop_id=1002",
        "DELETE FROM loottable_entries WHERE lootdrop_id=1002",
    };
    // The observer runs as each statement goes out, so each captured caption is the one the button
    // shows during the press.
    std::vector<std::string> sent;
    std::vector<std::string> captions;
    odbc::set_statement_observer([&](std::string_view statement) {
        sent.emplace_back(statement);
        captions.push_back(form->delete_button->caption());
    });
    click(form->delete_button);
    // The observer captures locals by reference, so it is cleared before they go out of scope.
    odbc::set_statement_observer({});
    // Both drops' rows go first, then each id from the SELECT has its entries and then its links
    // deleted, in id order.
    EXPECT_EQ(sent, expected);
    EXPECT_EQ(captions, std::vector<std::string>(6, "WORKING..."));
    EXPECT_TRUE(drop_ids().empty());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries"), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable_entries"), 0);
    EXPECT_EQ(form->delete_button->caption(), main_window_layout::delete_caption);
}

TEST_F(DropDeletion, EveryCategoryOfTheRangeGoesAndOtherRangesStay) {
    int id = 100;
    for (const LootCategory& category : loot_categories) {
        // The range 31-40 is selected below, so none of the 01-10 default range is involved.
        add_drop(*db, id++, std::string("lvl_31-40_CUSTOM_") + category.name, 5, 3);
    }
    add_drop(*db, 200, "lvl_21-30_CUSTOM_armour", 5);
    add_drop(*db, 201, "lvl_41-50_CUSTOM_Potions", 6);
    select_level("31-40");
    const std::vector<std::string> statements = run();
    // One SELECT and one lootdrop DELETE, then two deletes for each of the twelve categories'
    // drops.
    EXPECT_EQ(statements.size(), 1u + 1u + 2u * 12u);
    EXPECT_EQ(drop_ids(), (std::vector<std::string>{"200", "201"}));
    EXPECT_EQ(db->column("SELECT DISTINCT lootdrop_id FROM lootdrop_entries ORDER BY 1"),
              (std::vector<std::string>{"200", "201"}));
    EXPECT_EQ(db->column("SELECT lootdrop_id FROM loottable_entries ORDER BY 1"),
              (std::vector<std::string>{"200", "201"}));
}

// The ranges 61-99 and 65-99 cover overlapping levels, but the range text is matched literally, so
// each press removes only its own names.
TEST_F(DropDeletion, OverlappingRangesKeepTheirOwnDrops) {
    add_drop(*db, 1, "lvl_61-99_CUSTOM_armour", 10);
    add_drop(*db, 2, "lvl_65-99_CUSTOM_armour", 10);
    add_drop(*db, 3, "lvl_61-99_CUSTOM_weapon", 11);
    add_drop(*db, 4, "lvl_65-99_CUSTOM_weapon", 11);
    select_level("61-99");
    run();
    EXPECT_EQ(drop_ids(), (std::vector<std::string>{"2", "4"}));
    select_level("65-99");
    run();
    EXPECT_TRUE(drop_ids().empty());
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable_entries"), 0);
}

TEST_F(DropDeletion, DropsTheToolNeverMadeStay) {
    // Each name misses the pattern in one place: a literal X where an escaped underscore is
    // required, "01-100" where "_CUSTOM_" must follow "01-10", a prefix before "lvl", or no suffix
    // at all.
    const std::vector<std::string> kept = {
        "lvl_01-10 boss",
        "lvlX01-10_CUSTOM_armour",
        "lvl_01-10XCUSTOM_armour",
        "lvl_01-10_CUSTOMXarmour",
        "lvl_01-100_CUSTOM_armour",
        "xlvl_01-10_CUSTOM_armour",
        "lvl_01-10",
        "fixed_by_BRASKEL",
    };
    int id = 1;
    for (const std::string& name : kept) {
        add_drop(*db, id++, name, 30);
    }
    add_drop(*db, 50, "lvl_01-10_CUSTOM_armour", 30);
    run();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop"), static_cast<long long>(kept.size()));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop WHERE id=50"), 0);
    for (int i = 1; i <= static_cast<int>(kept.size()); ++i) {
        // add_drop gives each drop two entry rows and one link; both must survive for every kept
        // name.
        EXPECT_EQ(count_of(*db, "lootdrop_entries", i), 2) << kept[i - 1];
        EXPECT_EQ(count_of(*db, "loottable_entries", i), 1) << kept[i - 1];
    }
    EXPECT_EQ(count_of(*db, "lootdrop_entries", 50), 0);
    EXPECT_EQ(count_of(*db, "loottable_entries", 50), 0);
}

TEST_F(DropDeletion, LootTablesAndNpcsStay) {
    // The loot table and the npc that uses it must outlive the deletion; only link rows are
    // removed.
    db->exec("INSERT INTO loottable VALUES (77,'orc loot',0,10,5)");
    db->exec("INSERT INTO npc_types (id,name,level,loottable_id) VALUES (9,'orc',5,77)");
    add_drop(*db, 3, "hand made", 77);
    add_drop(*db, 4, "lvl_01-10_CUSTOM_shields", 77);
    run();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable WHERE id=77"), 1);
    EXPECT_EQ(db->scalar("SELECT loottable_id FROM npc_types WHERE id=9"), 77);
    // The hand-made drop's link to the same table stays, while the generated drop's link goes.
    EXPECT_EQ(db->column("SELECT lootdrop_id FROM loottable_entries WHERE loottable_id=77"),
              std::vector<std::string>{"3"});
}

// The trigger refuses only drop 2's link, which is the last statement sent. Every earlier delete
// must be undone with it, so both drops keep all four entries and both links.
TEST_F(DropDeletion, AFailureLeavesEverythingAsItWas) {
    add_drop(*db, 1, "lvl_01-10_CUSTOM_armour", 10);
    add_drop(*db, 2, "lvl_01-10_CUSTOM_weapon", 10);
    db->exec(
        "CREATE TRIGGER refuse_link_delete BEFORE DELETE ON loottable_entries FOR EACH ROW "
        "BEGIN IF OLD.lootdrop_id=2 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='link kept'; "
        "END IF; END");
    const std::vector<std::string> statements = run();
    EXPECT_EQ(statements.back(), "DELETE FROM loottable_entries WHERE lootdrop_id=2");
    EXPECT_EQ(drop_ids(), (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries"), 4);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable_entries"), 2);
    ASSERT_EQ(log->messages.size(), 1u);
    // 1644 is the server's error number for a SIGNAL raised in a trigger, and the message must
    // start with it.
    EXPECT_EQ(log->messages[0].rfind("Run-time error '1644':\r\n\r\n", 0), 0u) << log->messages[0];
    EXPECT_NE(log->messages[0].find("link kept"), std::string::npos);
    // The error is reported without ending the program, and the button comes back with its normal
    // caption, enabled.
    EXPECT_TRUE(log->program_ends.empty());
    EXPECT_EQ(form->delete_button->caption(), main_window_layout::delete_caption);
    EXPECT_TRUE(form->delete_button->isEnabled());
}

TEST_F(DropDeletion, ARefusedIdQueryDeletesNothing) {
    add_drop(*db, 1, "lvl_01-10_CUSTOM_armour", 10);
    // With lootdrop renamed, the id query fails, so no delete may follow it.
    db->exec("RENAME TABLE lootdrop TO lootdrop_away");
    const std::vector<std::string> statements = run();
    EXPECT_EQ(statements.size(), 1u);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries"), 2);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM loottable_entries"), 1);
    ASSERT_EQ(log->messages.size(), 1u);
    EXPECT_EQ(log->messages[0].rfind("Run-time error '", 0), 0u);
    EXPECT_TRUE(log->program_ends.empty());
    EXPECT_EQ(form->delete_button->caption(), main_window_layout::delete_caption);
}

// Column 1 is the 01-10 range, and its first line is the armour count; a deletion must not refresh
// the grid.
TEST_F(DropDeletion, LeavesTheStatisticsGridAlone) {
    add_drop(*db, 1, "lvl_01-10_CUSTOM_armour", 10);
    click(form->show_stats_button);
    const std::string counts = form->count_labels[1]->caption();
    ASSERT_EQ(counts.substr(0, 3), "1\r\n");
    run();
    EXPECT_EQ(form->count_labels[1]->caption(), counts);
}

TEST_F(DropDeletion, IdsBeyondThirtyTwoThousandAllGo) {
    // seq_1_to_32005 is the MariaDB sequence engine's table, giving ids 1 to 32005.
    db->exec(
        "INSERT INTO lootdrop (id,name) SELECT seq, 'lvl_01-10_CUSTOM_armour' FROM "
        "seq_1_to_32005");
    // This gives one entry row per drop, and all of them must go with their drops.
    db->exec("INSERT INTO lootdrop_entries SELECT seq,1,1,1,10,0,127,1 FROM seq_1_to_32005");
    run();
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop"), 0);
    EXPECT_EQ(db->scalar("SELECT count(*) FROM lootdrop_entries"), 0);
}

}  // namespace
}  // namespace lootmaker
