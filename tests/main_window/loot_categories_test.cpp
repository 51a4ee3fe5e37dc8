/*
 * Checks that choosing a loot category fills item-type slots 1 to 16 of the shared `loot` state
 * with that category's codes and sets its class name, and that the item query is built from those
 * slots. Most tests call select_loot_category directly and read the slots back through
 * codes_in_force. The last test makes the same choice through the main window fixture. Because
 * every test works on the one shared `loot`, each clears the fields it checks before it starts.
 */
#include "loot/loot_categories.h"

#include <gtest/gtest.h>

#include <vector>

#include "loot/item_query.h"
#include "loot/loot_state.h"
#include "support/main_window_fixture.h"

namespace lootmaker {
namespace {

// Reads slots 1 to 16 and leaves out slot 0, so the result always has 16 entries in slot order.
std::vector<int> codes_in_force() {
    std::vector<int> codes;
    for (int k = 1; k <= 16; ++k) {
        codes.push_back(loot.item_types[k]);
    }
    return codes;
}

// Fills unused slots with -1, the value a category leaves there; {8} becomes 8 followed by fifteen
// -1 entries.
std::vector<int> padded(std::vector<int> codes) {
    codes.resize(16, -1);
    return codes;
}

TEST(LootCategories, EveryOptionCopiesItsCodesAndName) {
    struct Case {
        int index;
        const char* caption;
        std::vector<int> codes;
        const char* name;
    };
    // Each row gives the option index, its caption, its codes in slot order and the class name it
    // sets. The order matters because the vectors are compared element by element, so 45 must come
    // before 7.
    const Case cases[] = {
        {0, "Armour", {10}, "armour"},
        {1, "Weapon", {1, 2, 3, 4, 5, 45, 7, 0, 19, 35}, "weapon"},
        {2, "Higher LVL Misc", {11, 17, 19, 31, 32, 33, 34}, "higher lvl misc"},
        {3, "All LVL Misc", {0, 40, 42, 36, 37, 39, 52}, "All lvl misc"},
        {4, "Shields", {8}, "shields"},
        {5, "General Food Items", {14, 15}, "General Food Items"},
        {6, "Spells/Songs", {20}, "Spells/Songs"},
        {7, "Potions", {21}, "Potions"},
        {8, "Drums/Arrows/Crafted Rings", {26, 27, 29}, "Drums/Arrows/Crafted Rings"},
        {9, "Drinks/Ales", {37}, "Ales/Drinks"},
        {10, "idols,charms,trinkets", {52}, "idols charms trinkets"},
        {11, "high level augment items/Solvents", {54, 55}, "high level augment items/Solvents"},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(loot_categories[c.index].caption, c.caption);
        select_loot_category(loot, c.index);
        EXPECT_EQ(codes_in_force(), padded(c.codes)) << c.caption;
        EXPECT_EQ(loot.item_class_name, c.name);
    }
}

TEST(LootCategories, NoSelectionLeavesOnlyEndMarksAndKeepsTheName) {
    loot.item_class_name.clear();
    // Selecting option 1 first leaves the name "weapon", so the check below shows that -1 does not
    // touch it.
    select_loot_category(loot, 1);
    // An index of -1 selects no category, and every slot falls back to -1.
    select_loot_category(loot, -1);
    EXPECT_EQ(codes_in_force(), padded({}));
    EXPECT_EQ(loot.item_class_name, "weapon");
}

TEST(LootCategories, ItemQueryTexts) {
    loot.rule_clause.clear();
    select_loot_category(loot, 1);
    // The expected texts hold one itemtype term per code and none for the -1 padding. With no
    // category the text is a single itemtype=-1 term.
    EXPECT_EQ(item_query(loot),
              "SELECT id from items WHERE ( itemtype=1 OR itemtype=2 OR itemtype=3 OR itemtype=4 "
              "OR itemtype=5 OR itemtype=45 OR itemtype=7 OR itemtype=0 OR itemtype=19 OR "
              "itemtype=35)");
    select_loot_category(loot, 8);
    EXPECT_EQ(item_query(loot),
              "SELECT id from items WHERE ( itemtype=26 OR itemtype=27 OR itemtype=29)");
    select_loot_category(loot, -1);
    // The clause is appended verbatim after the closing parenthesis, leading space included.
    loot.rule_clause = " AND reqlevel<=10";
    EXPECT_EQ(item_query(loot), "SELECT id from items WHERE ( itemtype=-1) AND reqlevel<=10");
    // Cleared so later tests that share `loot` start without a clause.
    loot.rule_clause.clear();
}

using Categories = testing::MainWindowTest;

TEST_F(Categories, TheWindowsSelectionDecides) {
    select_category(1);
    form->select_checked_category();
    // 35 is the tenth weapon code, which shows that the window's checked option decided the slots.
    EXPECT_EQ(loot.item_types[10], 35);
    select_category(4);
    form->select_checked_category();
    EXPECT_EQ(codes_in_force(), padded({8}));
    EXPECT_EQ(loot.item_class_name, "shields");
}

}  // namespace
}  // namespace lootmaker
