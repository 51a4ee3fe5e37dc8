/*
 * Tests the generating run behind the execute button against a test database. The fixture inserts
 * NPCs and items, fills the four fields and clicks execute; a StatementLog records the SQL sent.
 * The tests then check those statements, the rows in lootdrop, lootdrop_entries and
 * loottable_entries, the logged messages and the form's return to idle. As the worked example
 * shows, a run first selects the item ids of the category and then the NPCs of the level range.
 * For each drop it then reads MAX(id), inserts the drop under the next id, adds its entries and
 * writes one loottable link. Refusals and overflows must leave the tables untouched.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "database/odbc.h"
#include "loot/loot_state.h"
#include "main_window/main_window.h"
#include "platform/random.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

class Execute : public testing::MainWindowTest {
  protected:
    // NPCs 1..n at the given level with the given loot table ids.
    void add_npcs(const std::vector<int>& loottables, int level = 5, int first_id = 1) {
        // Builds one multi-row INSERT; add_npcs({77, 0}) gives (1,'npc',5,77),(2,'npc',5,0).
        std::string values;
        for (std::size_t i = 0; i < loottables.size(); ++i) {
            values += (i ? "," : "") + std::string("(") + std::to_string(first_id + i) + ",'npc'," +
                      std::to_string(level) + "," + std::to_string(loottables[i]) + ")";
        }
        db->exec("INSERT INTO npc_types (id, name, level, loottable_id) VALUES " + values);
    }
    void add_items(const std::vector<int>& ids, int itemtype = 10) {
        // Same pattern for items; the default itemtype 10 is the one the armour query in the
        // worked example selects.
        std::string values;
        for (std::size_t i = 0; i < ids.size(); ++i) {
            values += (i ? "," : "") + std::string("(") + std::to_string(ids[i]) + "," +
                      std::to_string(itemtype) + ",'item')";
        }
        db->exec("INSERT INTO items (id, itemtype, name) VALUES " + values);
    }
    // n NPCs with loot tables 1..n, and the items 101..100+m of Armour.
    void many(int npcs, int items = 10) {
        // seq_1_to_N yields the rows 1..N, so many(3) gives NPCs 1..3 with loot tables 1..3, plus
        // items 101..110.
        db->exec(
            "INSERT INTO npc_types (id, name, level, loottable_id) SELECT seq, 'npc', 5, seq "
            "FROM seq_1_to_" +
            std::to_string(npcs));
        db->exec(
            "INSERT INTO items (id, itemtype, name) SELECT 100 + seq, 10, 'item' FROM seq_1_to_" +
            std::to_string(items));
    }
    void set_fields(const char* share, const char* lootdrop_percent, const char* loottable_percent,
                    const char* per_drop) {
        form->npc_share_box->setText(share);
        form->lootdrop_share_box->setText(lootdrop_percent);
        form->loottable_share_box->setText(loottable_percent);
        form->items_per_drop_box->setText(per_drop);
    }
    void execute() { click(form->execute_button); }
    long long count(const std::string& table) {
        return db->scalar("SELECT COUNT(*) FROM " + table);
    }
    void expect_idle() {
        // State expected after every run, whether it completed or was refused: the three buttons
        // enabled again, status ">Ready" and the progress line at its full end of 11210.
        EXPECT_TRUE(form->execute_button->isEnabled());
        EXPECT_TRUE(form->show_stats_button->isEnabled());
        EXPECT_TRUE(form->delete_button->isEnabled());
        EXPECT_EQ(form->status_label->caption(), ">Ready");
        EXPECT_FLOAT_EQ(form->progress_line.x2(), 11210);
    }
    void expect_nothing_written() {
        EXPECT_EQ(count("lootdrop"), lootdrops_before_);
        EXPECT_EQ(count("lootdrop_entries"), 0);
        EXPECT_EQ(count("loottable_entries"), 0);
    }
    long long lootdrops_before_ = 0;
};

TEST_F(Execute, WorkedExample) {
    add_items({101, 237, 642});
    add_items({900}, 11);
    // Share 101 picks every NPC. The five tables 77, 0, 77, 80, 80 still yield only two drops, one
    // for 77 and one for 80; table 0 and the repeats add none.
    add_npcs({77, 0, 77, 80, 80});
    // The existing id 949 makes the first new drop 950.
    db->exec("INSERT INTO lootdrop VALUES (949,'old')");
    set_fields("101", "10", "50", "3");
    testing::StatementLog statements;
    execute();

    const auto& s = statements.statements;
    ASSERT_GE(s.size(), 13u);
    EXPECT_EQ(s[0], "SELECT id from items WHERE ( itemtype=10)");
    EXPECT_EQ(s[1], "SELECT id,loottable_id FROM npc_types WHERE level>=01 AND level<=10");
    EXPECT_EQ(s[2], "SELECT MAX(id) FROM lootdrop");
    EXPECT_EQ(s[3], "INSERT INTO lootdrop (id,name) values (950,\"lvl_01-10_CUSTOM_armour\")");
    // The three entries are compared as a set because their order within a drop is not fixed. The
    // fifth value is the lootdrop percent, 10; the link in s[7] carries the loottable percent, 50.
    std::set<std::string> entries(s.begin() + 4, s.begin() + 7);
    EXPECT_EQ(entries, (std::set<std::string>{
                           "INSERT INTO lootdrop_entries values (950,101,1,1,10,0,127,1)",
                           "INSERT INTO lootdrop_entries values (950,237,1,1,10,0,127,1)",
                           "INSERT INTO lootdrop_entries values (950,642,1,1,10,0,127,1)"}));
    EXPECT_EQ(s[7], "INSERT INTO loottable_entries values (77,950,1,50,1,0)");
    // MAX(id) is read again before each drop, so the second drop gets 951; s[10] to s[12] are its
    // entries.
    EXPECT_EQ(s[8], "SELECT MAX(id) FROM lootdrop");
    EXPECT_EQ(s[9], "INSERT INTO lootdrop (id,name) values (951,\"lvl_01-10_CUSTOM_armour\")");
    EXPECT_EQ(s[13], "INSERT INTO loottable_entries values (80,951,1,50,1,0)");
    EXPECT_EQ(s.size(), 14u);

    EXPECT_EQ(db->column("SELECT name FROM lootdrop WHERE id>949 ORDER BY id"),
              (std::vector<std::string>{"lvl_01-10_CUSTOM_armour", "lvl_01-10_CUSTOM_armour"}));
    EXPECT_EQ(db->rows("SELECT loottable_id, lootdrop_id, multiplier, probability, droplimit, "
                       "mindrop FROM loottable_entries ORDER BY lootdrop_id"),
              (std::vector<std::vector<std::string>>{{"77", "950", "1", "50", "1", "0"},
                                                     {"80", "951", "1", "50", "1", "0"}}));
    EXPECT_EQ(count("lootdrop_entries"), 6);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
    // Only the three type-10 items count; item 900 is of type 11.
    EXPECT_EQ(loot.item_count, 3);
    expect_idle();
}

TEST_F(Execute, WeaponCodesInTableOrderAndTheUpperRange) {
    add_items({5}, 45);
    add_items({6}, 0);
    add_npcs({3}, 70);
    select_category(1);
    select_level("61-99");
    set_fields("101", "10", "50", "1");
    testing::StatementLog statements;
    execute();
    ASSERT_GE(statements.statements.size(), 2u);
    // Category 1 queries its item types in a fixed listed order, not in sorted order.
    EXPECT_EQ(statements.statements[0],
              "SELECT id from items WHERE ( itemtype=1 OR itemtype=2 OR itemtype=3 OR itemtype=4 "
              "OR itemtype=5 OR itemtype=45 OR itemtype=7 OR itemtype=0 OR itemtype=19 OR "
              "itemtype=35)");
    EXPECT_EQ(statements.statements[1],
              "SELECT id,loottable_id FROM npc_types WHERE level>=61 AND level<=99");
    EXPECT_EQ(db->column("SELECT name FROM lootdrop"),
              std::vector<std::string>{"lvl_61-99_CUSTOM_weapon"});
}

TEST_F(Execute, SharesThatPickNobody) {
    many(50);
    // Shares of 1 or less, and an empty field, pick no NPC; the run still ends with "Completed!".
    for (const char* share : {"1", "0", "-5", "0.99", ""}) {
        set_fields(share, "10", "50", "5");
        log->messages.clear();
        execute();
        EXPECT_EQ(count("lootdrop"), 0) << share;
        EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"}) << share;
        expect_idle();
    }
}

TEST_F(Execute, ShareIsStrictlyAboveTheRoll) {
    // 2000 NPCs put the expected counts, about 20 and about 1980, well inside the bounds.
    many(2000);
    set_fields("2", "10", "50", "1");
    execute();
    // Only a roll of 1 picks: about 1 in 100.
    EXPECT_GT(count("lootdrop"), 3);
    EXPECT_LT(count("lootdrop"), 45);
    db->exec("DELETE FROM lootdrop");
    set_fields("100", "10", "50", "1");
    execute();
    // A roll of 100 never picks.
    EXPECT_GT(count("lootdrop"), 1900);
    EXPECT_LT(count("lootdrop"), 2000);
}

TEST_F(Execute, ShareIsCutDownToAWholeNumber) {
    many(300);
    set_fields("25", "10", "50", "0");
    // The clock is fixed at 7 and reset_random is called before each run, so both runs draw the
    // same rolls. Equal picks show that 25.9 is cut to 25; about 75 of 300 NPCs are expected.
    set_random_clock_for_tests([] { return std::int64_t{7}; });
    reset_random();
    execute();
    const auto with_25 = db->column("SELECT id FROM lootdrop ORDER BY id");
    db->exec("DELETE FROM lootdrop");
    db->exec("DELETE FROM loottable_entries");
    set_fields("25.9", "10", "50", "0");
    set_random_clock_for_tests([] { return std::int64_t{7}; });
    reset_random();
    execute();
    // An empty function puts the normal clock back.
    set_random_clock_for_tests({});
    EXPECT_EQ(db->column("SELECT id FROM lootdrop ORDER BY id"), with_25);
    EXPECT_GT(with_25.size(), 40u);
    EXPECT_LT(with_25.size(), 110u);
}

TEST_F(Execute, NegativePercentagesAreFloored) {
    add_items({101, 102});
    add_npcs({7});
    set_fields("101", "-0.5", "-3.2", "2");
    execute();
    // -0.5 becomes -1 and -3.2 becomes -4: values are rounded down, not toward zero.
    EXPECT_EQ(db->column("SELECT DISTINCT chance FROM lootdrop_entries"),
              std::vector<std::string>{"-1"});
    EXPECT_EQ(db->column("SELECT probability FROM loottable_entries"),
              std::vector<std::string>{"-4"});
}

TEST_F(Execute, NoItemsPerDropStillLinksTheDrop) {
    add_items({101});
    add_npcs({7, 8});
    set_fields("101", "10", "50", "0");
    // With zero items per drop, each NPC still gets a drop and a link, but no entries.
    execute();
    EXPECT_EQ(count("lootdrop"), 2);
    EXPECT_EQ(count("lootdrop_entries"), 0);
    EXPECT_EQ(count("loottable_entries"), 2);
}

TEST_F(Execute, CustomListDrawsFromThePastedIds) {
    add_npcs({7, 8, 9});
    // The list is read from place 1; with 0 at place 3, two items are used and no item query is
    // sent.
    loot.item_list[1] = 345;
    loot.item_list[2] = 346;
    loot.item_list[3] = 0;
    loot.custom_list_active = true;
    // Category 9 is the tenth name, Ales/Drinks, and it goes into the drop name.
    select_category(9);
    set_fields("101", "10", "50", "2");
    testing::StatementLog statements;
    execute();
    EXPECT_TRUE(statements.starting_with("SELECT id from items").empty());
    EXPECT_EQ(log->messages,
              (std::vector<std::string>{"Using Your Custom Item List - [2 items]", "Completed!"}));
    EXPECT_EQ(loot.item_count, 2);
    EXPECT_EQ(db->column("SELECT DISTINCT item_id FROM lootdrop_entries ORDER BY item_id"),
              (std::vector<std::string>{"345", "346"}));
    EXPECT_EQ(db->column("SELECT DISTINCT name FROM lootdrop"),
              std::vector<std::string>{"lvl_01-10_CUSTOM_Ales/Drinks"});
}

TEST_F(Execute, CustomListFillingEveryPlaceCountsThemAll) {
    add_npcs({7});
    for (int p = 1; p <= item_list_places; ++p) {
        // Filling every place gives 32767 items; one item per drop yields a single entry.
        loot.item_list[p] = p;
    }
    loot.custom_list_active = true;
    set_fields("101", "10", "50", "1");
    execute();
    EXPECT_EQ(log->messages.front(), "Using Your Custom Item List - [32767 items]");
    EXPECT_EQ(loot.item_count, 32767);
    EXPECT_EQ(count("lootdrop_entries"), 1);
}

TEST_F(Execute, TooFewDistinctItemsIsRefusedBeforeAnythingIsWritten) {
    add_npcs({7});
    loot.custom_list_active = true;
    loot.item_list[1] = 0;
    // An empty custom list with five items per drop is refused; the second message names both
    // numbers.
    set_fields("101", "10", "50", "5");
    execute();
    ASSERT_EQ(log->messages.size(), 2u);
    EXPECT_EQ(log->messages[0], "Using Your Custom Item List - [0 items]");
    EXPECT_NE(log->messages[1].find("5"), std::string::npos);
    EXPECT_NE(log->messages[1].find("0"), std::string::npos);
    expect_nothing_written();
    expect_idle();
}

TEST_F(Execute, TwoRunsInARowAddNewDropsWithTheSameNames) {
    add_items({101, 102, 103});
    add_npcs({7});
    set_fields("101", "10", "50", "2");
    execute();
    execute();
    // On an empty table MAX(id) + 1 gives 1; the second run continues at 2 under the same name.
    EXPECT_EQ(db->column("SELECT id FROM lootdrop ORDER BY id"),
              (std::vector<std::string>{"1", "2"}));
    EXPECT_EQ(db->scalar("SELECT COUNT(DISTINCT name) FROM lootdrop"), 1);
    EXPECT_EQ(
        db->column("SELECT lootdrop_id FROM loottable_entries WHERE loottable_id=7 ORDER BY 1"),
        (std::vector<std::string>{"1", "2"}));
}

TEST_F(Execute, RefusalsWriteNothingAndReturnToIdle) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        const char* message_part;
    };
    const Case cases[] = {
        {"no item of the category", [this] { add_npcs({7}); }, "No item"},
        {"a rule the server refuses",
         [this] {
             add_items({101});
             add_npcs({7});
             // The rule clause is appended to the item query, so the server's error naming the
             // column is what gets logged.
             loot.rule_clause = " AND nosuchcolumn=1";
         },
         "nosuchcolumn"},
        {"no NPC in the range", [this] { add_items({101}); }, "No NPC"},
        {"more items per drop than items",
         [this] {
             add_items({101, 102});
             add_npcs({7});
             form->items_per_drop_box->setText("3");
         },
         "3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Tables and the rule clause are cleared so that each case starts empty.
        db->exec("DELETE FROM items");
        db->exec("DELETE FROM npc_types");
        loot.rule_clause.clear();
        set_fields("101", "10", "50", "1");
        c.arrange();
        log->messages.clear();
        execute();
        ASSERT_EQ(log->messages.size(), 1u);
        EXPECT_NE(log->messages[0].find(c.message_part), std::string::npos) << log->messages[0];
        expect_nothing_written();
        expect_idle();
    }
}

TEST_F(Execute, FieldsOutsideTheirRangeAreAnOverflow) {
    add_items({101});
    add_npcs({7});
    const std::vector<std::vector<const char*>> fields = {
        {"40000", "10", "50"}, {"101", "1e400", "50"}, {"101", "10", "-1e999"}};
    for (const auto& f : fields) {
        SCOPED_TRACE(std::string(f[0]) + " " + f[1] + " " + f[2]);
        set_fields(f[0], f[1], f[2], "1");
        log->messages.clear();
        execute();
        ASSERT_EQ(log->messages.size(), 1u);
        EXPECT_EQ(log->messages[0], "Run-time error '6':\r\n\r\nOverflow");
        expect_nothing_written();
        expect_idle();
        EXPECT_TRUE(log->program_ends.empty());
    }
}

TEST_F(Execute, AFailedInsertLeavesNoHalfMadeDrop) {
    add_items({101, 102});
    add_npcs({7, 8});
    // The second drop's link is refused: its drop goes with it, the first drop stays whole.
    db->exec(
        "CREATE TRIGGER refuse_second BEFORE INSERT ON loottable_entries FOR EACH ROW "
        "IF NEW.loottable_id = 8 THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused "
        "link'; END IF");
    set_fields("101", "10", "50", "2");
    execute();
    ASSERT_EQ(log->messages.size(), 1u);
    EXPECT_NE(log->messages[0].find("refused link"), std::string::npos);
    // Drop 1 stays with its entries; drop 2 goes with its entries. The run stops at the error, so
    // "Completed!" is not logged.
    EXPECT_EQ(db->column("SELECT id FROM lootdrop"), std::vector<std::string>{"1"});
    EXPECT_EQ(db->column("SELECT DISTINCT lootdrop_id FROM lootdrop_entries"),
              std::vector<std::string>{"1"});
    EXPECT_EQ(count("loottable_entries"), 1);
    expect_idle();
}

TEST_F(Execute, ProgressAndStatusWhileItRuns) {
    many(120);
    set_fields("101", "10", "50", "1");
    std::vector<std::string> captions;
    std::vector<float> ends;
    std::vector<bool> others_enabled;
    testing::StatementLog statements;
    // Called for each statement sent; at every drop insert it records the status caption, the
    // progress end and whether any other button is enabled.
    odbc::set_statement_observer([&](std::string_view s) {
        if (s.rfind("INSERT INTO lootdrop (", 0) == 0) {
            captions.push_back(form->status_label->caption());
            ends.push_back(form->progress_line.x2());
            others_enabled.push_back(
                form->delete_button->isEnabled() || form->show_stats_button->isEnabled() ||
                form->repair_button->isEnabled() || form->remove_list_button->isEnabled() ||
                form->execute_button->isEnabled());
        }
    });
    execute();
    ASSERT_EQ(captions.size(), 120u);
    EXPECT_EQ(captions.front(), "> 1/120");
    EXPECT_EQ(captions.back(), "> 120/120");
    // The 1410-unit span over 120 drops is 11.75 per drop, so after the first drop the end is at
    // 9800 + 11.75.
    EXPECT_NEAR(ends.front(), 9800 + 11.75, 0.01);
    EXPECT_NEAR(ends.back(), 11210, 0.05);
    EXPECT_EQ(std::count(others_enabled.begin(), others_enabled.end(), true), 0);
    expect_idle();
}

TEST_F(Execute, ARangeChosenDuringTheRunDoesNotRenameItsDrops) {
    many(5);
    set_fields("101", "10", "50", "1");
    testing::StatementLog statements;
    bool changed = false;
    odbc::set_statement_observer([&](std::string_view s) {
        // After the first drop the range, category and items per drop are changed. The names stay
        // 01-10 armour and each of the five drops keeps one entry, so the run keeps the values
        // read at its start.
        if (!changed && s.rfind("INSERT INTO lootdrop (", 0) == 0) {
            changed = true;
            select_level("11-20");
            select_category(4);
            form->items_per_drop_box->setText("3");
        }
    });
    execute();
    EXPECT_EQ(db->column("SELECT DISTINCT name FROM lootdrop"),
              std::vector<std::string>{"lvl_01-10_CUSTOM_armour"});
    EXPECT_EQ(count("lootdrop_entries"), 5);
}

TEST_F(Execute, MoreThanTheListsPlacesUsesTheFirst) {
    // 33000 armour items exceed the 32767 places; the count stops at 32767 and the run completes.
    db->exec("INSERT INTO items (id, itemtype, name) SELECT seq, 10, 'x' FROM seq_1_to_33000");
    add_npcs({7});
    set_fields("101", "10", "50", "2");
    execute();
    EXPECT_EQ(loot.item_count, 32767);
    EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
    EXPECT_EQ(count("lootdrop_entries"), 2);
}

TEST_F(Execute, EmptyLevelRangeDoesNothing) {
    // With an empty lower bound the run sends no statement and logs nothing, and the status keeps
    // its start-up ">READY".
    loot.level_low.clear();
    testing::StatementLog statements;
    execute();
    EXPECT_TRUE(statements.statements.empty());
    EXPECT_TRUE(log->messages.empty());
    EXPECT_EQ(form->status_label->caption(), ">READY");
}

}  // namespace
}  // namespace lootmaker
