#include "loot/drop_drawing.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "platform/app_error.h"
#include "platform/random.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::reset_shared_state();
        reset_random();
    }
    void TearDown() override { testing::reset_shared_state(); }

    void use_list(const std::vector<double>& ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            loot.item_list[i + 1] = ids[i];
        }
        loot.item_count = static_cast<std::int16_t>(ids.size());
    }
    std::vector<int> drawn(int n) const {
        return std::vector<int>(loot.drop_items.begin() + 1, loot.drop_items.begin() + 1 + n);
    }
};

TEST_F(Drawing, RepeatedIdsGiveTheDrawAllAgainDistribution) {
    // Each ordered pair of different ids is as likely as the product of their counts in the list.
    use_list({7, 7, 9, 11});
    std::map<std::vector<int>, int> seen;
    const int runs = 40000;
    for (int i = 0; i < runs; ++i) {
        generate_random_unique_list_for_drop(loot, 2);
        ++seen[drawn(2)];
    }
    const std::map<std::vector<int>, double> weight = {{{7, 9}, 2},  {{9, 7}, 2},  {{7, 11}, 2},
                                                       {{11, 7}, 2}, {{9, 11}, 1}, {{11, 9}, 1}};
    ASSERT_EQ(seen.size(), weight.size());
    double chi_square = 0;
    for (const auto& [pair, w] : weight) {
        const double expected = runs * w / 10.0;
        chi_square += (seen[pair] - expected) * (seen[pair] - expected) / expected;
    }
    // 5 degrees of freedom: 20.5 is the 0.1% point.
    EXPECT_LT(chi_square, 20.5);
}

TEST_F(Drawing, AllDistinctIdsComeOutOnceInAnyOrder) {
    use_list({5, 6, 7, 8, 9});
    std::set<std::vector<int>> orders;
    for (int i = 0; i < 2000; ++i) {
        generate_random_unique_list_for_drop(loot, 5);
        auto ids = drawn(5);
        orders.insert(ids);
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(ids, (std::vector<int>{5, 6, 7, 8, 9}));
    }
    EXPECT_EQ(orders.size(), 120u);
}

TEST_F(Drawing, SevenSevenNineGivesOneOfEach) {
    use_list({7, 7, 9});
    for (int i = 0; i < 200; ++i) {
        generate_random_unique_list_for_drop(loot, 2);
        auto ids = drawn(2);
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(ids, (std::vector<int>{7, 9}));
    }
}

TEST_F(Drawing, ValuesRoundToWholeIdsBeforeTheyAreCompared) {
    use_list({123.6, 124, 122.5});
    for (int i = 0; i < 100; ++i) {
        generate_random_unique_list_for_drop(loot, 2);
        auto ids = drawn(2);
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(ids, (std::vector<int>{122, 124}));
    }
    EXPECT_EQ(distinct_item_ids(loot), 2);
}

TEST_F(Drawing, NothingToDrawLeavesTheDropAsItWas) {
    use_list({1, 2});
    loot.drop_items[1] = 77;
    generate_random_unique_list_for_drop(loot, 0);
    generate_random_unique_list_for_drop(loot, -3);
    EXPECT_EQ(loot.drop_items[1], 77);
}

TEST_F(Drawing, OneItemFromAnEmptyListIsTheEntryAtPositionOne) {
    loot.item_list[1] = 42;
    loot.item_count = 0;
    generate_random_unique_list_for_drop(loot, 1);
    EXPECT_EQ(loot.drop_items[1], 42);
}

TEST_F(Drawing, TooFewDistinctIdsEndsInsteadOfLooping) {
    use_list({3, 3, 3});
    EXPECT_THROW(generate_random_unique_list_for_drop(loot, 2), AppError);
    loot.item_count = 0;
    EXPECT_THROW(generate_random_unique_list_for_drop(loot, 2), AppError);
}

TEST_F(Drawing, AWholeHundredFromTheLargestList) {
    std::vector<double> ids;
    for (int i = 1; i <= 32767; ++i) {
        ids.push_back(100000 + i);
    }
    use_list(ids);
    generate_random_unique_list_for_drop(loot, 100);
    std::set<int> distinct(loot.drop_items.begin() + 1, loot.drop_items.begin() + 101);
    EXPECT_EQ(distinct.size(), 100u);
    EXPECT_GT(*distinct.begin(), 100000);
}

TEST_F(Drawing, IdsOutsideTheWholeRangeAreAnOverflow) {
    use_list({3e9});
    EXPECT_THROW(generate_random_unique_list_for_drop(loot, 1), AppError);
}

class LootdropNumbering : public ::testing::Test {
  protected:
    testing::TestDatabase db;
};

TEST_F(LootdropNumbering, NextIdIsTheLargestPlusOne) {
    db.exec("INSERT INTO lootdrop VALUES (1000,'a'),(12,'b')");
    {
        auto unit = lootdrop(loot, session);
        EXPECT_EQ(loot.lootdrop_id, 1001);
        EXPECT_EQ(session.sql, "SELECT MAX(id) FROM lootdrop");
        EXPECT_FALSE(session.rs.is_open());
        EXPECT_TRUE(session.conn->is_open());
    }
    auto again = lootdrop(loot, session);
    EXPECT_EQ(loot.lootdrop_id, 1001);
}

TEST_F(LootdropNumbering, AnEmptyTableGivesIdOne) {
    auto unit = lootdrop(loot, session);
    EXPECT_EQ(loot.lootdrop_id, 1);
}

TEST_F(LootdropNumbering, TheLargestWholeIdCannotGrow) {
    db.exec("ALTER TABLE lootdrop MODIFY id BIGINT");
    db.exec("INSERT INTO lootdrop VALUES (2147483647,'a')");
    EXPECT_THROW(lootdrop(loot, session), AppError);
}

}  // namespace
}  // namespace lootmaker
