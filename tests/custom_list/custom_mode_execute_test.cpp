/*
 * Checks the main window's Execute after a list is taken over with GO. The fixture fills a
 * database with four NPCs on loot tables 71 to 74, two category items and one existing drop.
 * run_list then clears earlier drops, takes a list over, runs Execute and returns the statements
 * sent. Tests read the drawn item ids, the names of new drops and entry counts. They also check
 * that Execute in custom mode sends no category item query, while Clear List and Remove Item List
 * bring that query back.
 */
#include <QApplication>
#include <QTest>
#include <optional>
#include <string>
#include <vector>

#include "custom_list/custom_item_list_window.h"
#include "loot/loot_state.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

// A list taken over with "GO", then "Execute" in the main window.
class CustomModeExecute : public testing::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // Loot tables 71 to 74; items of the category exist but must not be used.
        db->exec(
            "INSERT INTO npc_types (id, name, level, loottable_id) VALUES (1,'a',5,71),"
            "(2,'b',5,72),(3,'c',5,73),(4,'d',5,74)");
        db->exec("INSERT INTO items (id, itemtype, name) VALUES (501,10,'x'),(502,10,'y')");
        // Drop 900 exists before each run; the queries below take drops above id 900 as made by
        // Execute.
        db->exec("INSERT INTO lootdrop VALUES (900,'old')");
        // Fixed share box values, the same for every run.
        form->npc_share_box->setText("101");
        form->lootdrop_share_box->setText("10");
        form->loottable_share_box->setText("50");
    }

    void go(const std::string& text) {
        click(form->custom_list_button);
        CustomItemListWindow* window = custom_item_list_window().get();
        ASSERT_NE(window, nullptr);
        window->list_box->set_value(text);
        click(window->go_button);
    }

    void execute(const char* per_drop) {
        form->items_per_drop_box->setText(per_drop);
        // The log is cleared just before the click so it holds only this run's messages.
        log->messages.clear();
        click(form->execute_button);
    }

    // A run of a pasted list afresh: the drops of the runs before gone, the list taken over with
    // "GO", the category selected if given, then executed; the run tells how many items it uses
    // and completes. The statements that the execution sent.
    std::vector<std::string> run_list(const std::string& text, const char* per_drop,
                                      const char* count, std::optional<int> category = {}) {
        // Only rows from earlier runs are deleted; drop 900 stays.
        db->exec("DELETE FROM lootdrop WHERE id > 900");
        db->exec("DELETE FROM lootdrop_entries");
        db->exec("DELETE FROM loottable_entries");
        go(text);
        if (category) {
            select_category(*category);
        }
        // Made just before Execute and read right after it, so the returned statements belong to
        // the run.
        testing::StatementLog statements;
        execute(per_drop);
        // count is the number of places Execute uses, from place 1 up to the first 0. An unended
        // Sword..Helm list stores 1001, 1002, 1003, 0 and uses 3, though GO showed 2.
        EXPECT_EQ(
            log->messages,
            (std::vector<std::string>{
                std::string("Using Your Custom Item List - [") + count + " items]", "Completed!"}));
        return statements.statements;
    }

    std::vector<std::string> drawn_ids() {
        return db->column("SELECT DISTINCT item_id FROM lootdrop_entries ORDER BY item_id");
    }
    std::vector<std::string> new_drop_names() {
        return db->column("SELECT DISTINCT name FROM lootdrop WHERE id > 900");
    }
};

TEST_F(CustomModeExecute, DrawsOnlyThePastedIdsAndNamesTheSelectedCategory) {
    struct Case {
        const char* name;
        std::string text;
        int category;
        const char* per_drop;
        const char* count;
        std::vector<std::string> ids;
        const char* drop_name;
    };
    // All four NPCs are level 5, and every expected drop name is lvl_01-10_CUSTOM_ followed by the
    // selected category's name.
    const Case cases[] = {
        {"RowsEnded",
         "Sword\t1001\r\nShield\t1002\r\nHelm\t1003\r\n",
         9,
         "3",
         "3",
         {"1001", "1002", "1003"},
         "lvl_01-10_CUSTOM_Ales/Drinks"},
        {"LastRowUnended",
         "Sword\t1001\r\nShield\t1002\r\nHelm\t1003",
         0,
         "3",
         "3",
         {"1001", "1002", "1003"},
         "lvl_01-10_CUSTOM_armour"},
        {"BlankRowEndsTheList",
         "a\t11\r\nb\t22\r\n\r\nc\t33\r\n",
         11,
         "2",
         "2",
         {"11", "22"},
         "lvl_01-10_CUSTOM_high level augment items/Solvents"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rfind at 0 tests a prefix: no statement may start with the category's item query.
        for (const std::string& statement : run_list(c.text, c.per_drop, c.count, c.category)) {
            EXPECT_NE(statement.rfind("SELECT id from items", 0), 0u) << statement;
        }
        EXPECT_EQ(drawn_ids(), c.ids);
        EXPECT_EQ(new_drop_names(), std::vector<std::string>{c.drop_name});
        // One loot table entry for each of the four NPC loot tables.
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loottable_entries"), 4);
    }
}

TEST_F(CustomModeExecute, IdFirstRowsLeaveNoItemToDraw) {
    // Id-first rows store 0 in place 1, so Execute uses 0 items and adds no drop entries; lootdrop
    // keeps one row.
    go("1001\tSword\r\n1002\tShield\r\n");
    execute("1");
    ASSERT_EQ(log->messages.size(), 2u);
    EXPECT_EQ(log->messages[0], "Using Your Custom Item List - [0 items]");
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries"), 0);
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop"), 1);
}

TEST_F(CustomModeExecute, AListFillingEveryPlaceIsUsedWhole) {
    std::string text;
    // Ids 1 to item_list_places with the last row unended: GO shows one fewer than the rows, while
    // Execute uses every place.
    for (int id = 1; id <= item_list_places; ++id) {
        text += std::to_string(id) + (id < item_list_places ? "\r\n" : "");
    }
    go(text);
    ASSERT_EQ(log->messages.back(), "Custom List Created [32766 items]");
    execute("1");
    EXPECT_EQ(log->messages, (std::vector<std::string>{
                                 "Using Your Custom Item List - [32767 items]", "Completed!"}));
    EXPECT_EQ(loot.item_count, 32767);
    // With one item per drop, four entries land on ids of the list.
    EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM lootdrop_entries WHERE item_id BETWEEN 1 AND 32767"),
              4);
}

TEST_F(CustomModeExecute, ListsThatAWholeDrawAlmostNeverPassesGiveWholeDrops) {
    // twice_each holds 200 entries over 100 ids and needs 100 distinct ones per drop. mostly_ones
    // holds 32767 entries of which only three differ, and needs 3 distinct per drop.
    std::string twice_each;  // 1001 to 1100, each twice
    for (int round = 0; round < 2; ++round) {
        for (int id = 1001; id <= 1100; ++id) {
            twice_each += std::to_string(id) + "\r\n";
        }
    }
    std::string mostly_ones;  // 32765 times 1, then 2 and 3
    for (int row = 0; row < 32765; ++row) {
        mostly_ones += "1\r\n";
    }
    mostly_ones += "2\r\n3";
    struct Case {
        const char* name;
        const std::string& text;
        const char* per_drop;
        const char* count;
        std::vector<std::string> ids;
    };
    std::vector<std::string> hundred_ids;
    for (int id = 1001; id <= 1100; ++id) {
        hundred_ids.push_back(std::to_string(id));
    }
    const Case cases[] = {{"TwiceEach", twice_each, "100", "200", hundred_ids},
                          {"MostlyOnes", mostly_ones, "3", "32767", {"1", "2", "3"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run_list(c.text, c.per_drop, c.count);
        // Four drops, each with all its items, all different, and linked to its loot table.
        const std::vector<std::string> whole = {c.per_drop, c.per_drop};
        EXPECT_EQ(db->rows("SELECT COUNT(*), COUNT(DISTINCT e.item_id) FROM lootdrop d "
                           "LEFT JOIN lootdrop_entries e ON e.lootdrop_id = d.id WHERE d.id > 900 "
                           "GROUP BY d.id"),
                  std::vector<std::vector<std::string>>(4, whole));
        EXPECT_EQ(db->scalar("SELECT COUNT(*) FROM loottable_entries WHERE lootdrop_id > 900"), 4);
        EXPECT_EQ(drawn_ids(), c.ids);
    }
}

TEST_F(CustomModeExecute, ClearListAndRemoveItemListGoBackToTheCategory) {
    // Both ways back to the category are run. Each must make Execute query the category's items
    // once and draw the two category items, with no custom list message.
    for (bool remove : {false, true}) {
        SCOPED_TRACE(remove ? "Remove Item List" : "Clear List");
        db->exec("DELETE FROM lootdrop_entries");
        go("a\t11\r\nb\t22\r\n");
        if (remove) {
            click(form->remove_list_button);
        } else {
            click(form->custom_list_button);
            click(custom_item_list_window().get()->clear_list_button);
            custom_item_list_window().unload();
        }
        testing::StatementLog statements;
        execute("2");
        EXPECT_EQ(statements.starting_with("SELECT id from items").size(), 1u);
        EXPECT_EQ(log->messages, std::vector<std::string>{"Completed!"});
        EXPECT_EQ(drawn_ids(), (std::vector<std::string>{"501", "502"}));
    }
}

}  // namespace
}  // namespace lootmaker
