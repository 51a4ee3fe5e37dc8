/*
 * Checks the drawing of distinct item ids for one drop from the shared loot item list, and the
 * numbering of new lootdrops. The Drawing fixture resets the shared state and pins the random
 * clock, so each statistical check gets the same figures on every run. use_list fills item_list
 * from position 1 and sets item_count. drawn reads drop_items back from position 1. The checks
 * cover the results of the draws (distinct ids, order, chi-square fit to the product of counts),
 * the cases that throw AppError, and how many random fractions a drawing uses. LootdropNumbering
 * checks that lootdrop takes the largest id plus one through the shared session.
 */
#include "loot/drop_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "database/db_session.h"
#include "loot/loot_state.h"
#include "platform/app_error.h"
#include "platform/conversions.h"
#include "platform/random.h"
#include "support/captures.h"
#include "support/sandbox.h"

namespace lootmaker {
namespace {

// Every test here writes into the global loot state, so both SetUp and TearDown reset it.
class Drawing : public ::testing::Test {
  protected:
    void SetUp() override {
        testing::reset_shared_state();
        // Each drawing reseeds from the clock: a fixed clock makes the statistical checks give the
        // same figures on every run.
        set_random_clock_for_tests([] { return std::int64_t{1234}; });
        reset_random();
    }
    void TearDown() override {
        // Passes an empty clock, so the fixed clock of 1234 does not carry over past this fixture.
        set_random_clock_for_tests({});
        testing::reset_shared_state();
    }

    // Position 0 of item_list is never written, because the lists are used from position 1.
    // item_count is an int16, which caps a list at 32767 entries.
    void use_list(const std::vector<double>& ids) {
        for (std::size_t i = 0; i < ids.size(); ++i) {
            loot.item_list[i + 1] = ids[i];
        }
        loot.item_count = static_cast<std::int16_t>(ids.size());
    }
    // Copies drop_items positions 1 to n as ints, in the order they were drawn.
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
    // Checked before the sum, so a pair that never comes up fails here instead of adding a cell
    // with zero hits.
    ASSERT_EQ(seen.size(), weight.size());
    double chi_square = 0;
    for (const auto& [pair, w] : weight) {
        const double expected = runs * w / 10.0;
        chi_square += (seen[pair] - expected) * (seen[pair] - expected) / expected;
    }
    // 5 degrees of freedom: 20.5 is the 0.1% point.
    EXPECT_LT(chi_square, 20.5);
}

// Five distinct ids drawn five at a time give 5! = 120 orders. Over 2000 runs each order should
// appear, and each sorted result must be the whole set.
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

// Only two distinct ids exist, so drawing two must give both of them every time.
TEST_F(Drawing, SevenSevenNineGivesOneOfEach) {
    use_list({7, 7, 9});
    for (int i = 0; i < 200; ++i) {
        generate_random_unique_list_for_drop(loot, 2);
        auto ids = drawn(2);
        std::sort(ids.begin(), ids.end());
        ASSERT_EQ(ids, (std::vector<int>{7, 9}));
    }
}

// 123.6 becomes 124, the same as the entry 124, and the tie 122.5 becomes the even 122. That
// leaves two distinct ids, which distinct_item_ids also reports.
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

// A count of zero or below draws nothing and writes no position of drop_items.
TEST_F(Drawing, NothingToDrawLeavesTheDropAsItWas) {
    use_list({1, 2});
    loot.drop_items[1] = 77;
    generate_random_unique_list_for_drop(loot, 0);
    generate_random_unique_list_for_drop(loot, -3);
    EXPECT_EQ(loot.drop_items[1], 77);
}

// With item_count 0, a single item is still read from position 1.
TEST_F(Drawing, OneItemFromAnEmptyListIsTheEntryAtPositionOne) {
    loot.item_list[1] = 42;
    loot.item_count = 0;
    generate_random_unique_list_for_drop(loot, 1);
    EXPECT_EQ(loot.drop_items[1], 42);
}

// Neither a list with only one distinct id nor an empty list can give two distinct ids; the
// drawing throws AppError instead of retrying forever.
TEST_F(Drawing, TooFewDistinctIdsEndsInsteadOfLooping) {
    use_list({3, 3, 3});
    EXPECT_THROW(generate_random_unique_list_for_drop(loot, 2), AppError);
    loot.item_count = 0;
    EXPECT_THROW(generate_random_unique_list_for_drop(loot, 2), AppError);
}

// 32767 is the largest count item_count holds. The ids 100001 to 132767 are all distinct, so any
// 100 drawn must be too.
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

// 3e9 is above the int32 maximum of 2147483647, so turning it into a whole id overflows.
TEST_F(Drawing, IdsOutsideTheWholeRangeAreAnOverflow) {
    use_list({3e9});
    EXPECT_THROW(generate_random_unique_list_for_drop(loot, 1), AppError);
}

// ids[i] written counts[i] times, in that order.
std::vector<double> list_of(const std::vector<int>& ids, const std::vector<int>& counts) {
    std::vector<double> list;
    for (std::size_t i = 0; i < ids.size(); ++i) {
        list.insert(list.end(), static_cast<std::size_t>(counts[i]), ids[i]);
    }
    return list;
}

// Every ordered choice of k different ids, with its chance: the product of the ids' counts,
// over the sum of those products.
std::map<std::vector<int>, double> product_of_counts(const std::vector<int>& ids,
                                                     const std::vector<int>& counts, int k) {
    std::map<std::vector<int>, double> chance;
    double total = 0;
    std::vector<int> picked;
    std::vector<bool> used(ids.size());
    // Walks every ordered choice of k unused ids depth-first, multiplying the weight by each
    // chosen id's count. The final loop divides each weight by the total, so the chances sum to 1.
    const std::function<void(double)> extend = [&](double weight) {
        if (static_cast<int>(picked.size()) == k) {
            chance[picked] = weight;
            total += weight;
            return;
        }
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (!used[i]) {
                used[i] = true;
                picked.push_back(ids[i]);
                extend(weight * counts[i]);
                picked.pop_back();
                used[i] = false;
            }
        }
    };
    extend(1);
    for (auto& entry : chance) {
        entry.second /= total;
    }
    return chance;
}

TEST_F(Drawing, EveryWayOfDrawingFollowsTheProductOfCounts) {
    // A lopsided list: the rarest ordered triple has a chance of about 1 in 1600.
    const std::vector<int> ids = {11, 12, 13, 14, 15};
    // The list holds 29 entries. For k=3 the unordered products sum to 527, giving 6*527=3162 over
    // the ordered triples. The rarest, 11, 12 and 13 in some order, weighs 1*1*2=2, a chance of
    // 2/3162.
    const std::vector<int> counts = {1, 1, 2, 5, 20};
    const std::vector<double> list = list_of(ids, counts);
    use_list(list);
    // Maps a 1-based position to its id by truncating. Every entry here is already whole.
    const auto at = [&list](int p) { return static_cast<std::int32_t>(list[p - 1]); };
    const int positions = static_cast<int>(list.size());
    struct Way {
        const char* name;
        std::function<std::vector<int>(int k)> draw;
    };
    // The three ways share at and positions, so each one's results can be compared with the same
    // expected chances.
    const Way ways[] = {
        {"WholeDrawsAgain",
         [this](int k) {
             generate_random_unique_list_for_drop(loot, k);
             return drawn(k);
         }},
        {"Directly",
         [&](int k) {
             const auto ids = draw_distinct_ids_directly(positions, k, at);
             return std::vector<int>(ids.begin(), ids.end());
         }},
        // A budget of three draws ends the redraws after one or two failed whole draws: part of
        // the drops pass a whole draw, the rest are drawn directly.
        {"BothInOneDrawing",
         [&](int k) {
             const auto ids = draw_distinct_ids(positions, k, at, 3);
             return std::vector<int>(ids.begin(), ids.end());
         }},
    };
    for (const Way& way : ways) {
        for (int k : {2, 3}) {
            SCOPED_TRACE(std::string(way.name) + ", " + std::to_string(k) + " per drop");
            // Each way and k restarts from the same seed, so every combination can be compared on
            // the same random sequence.
            set_random_clock_for_tests([] { return std::int64_t{1234}; });
            reset_random();
            const auto expected = product_of_counts(ids, counts, k);
            std::map<std::vector<int>, int> seen;
            // At k=3 the rarest triple still expects about 200000*2/3162, or roughly 126 hits,
            // which keeps the chi-square approximation usable.
            const int runs = 200000;
            for (int i = 0; i < runs; ++i) {
                ++seen[way.draw(k)];
            }
            double chi_square = 0;
            for (const auto& [order, chance] : expected) {
                const double mean = runs * chance;
                chi_square += (seen[order] - mean) * (seen[order] - mean) / mean;
            }
            // seen[order] in the loop above adds each choice that never came up as a zero. The
            // sizes can then differ only when a draw gave a result outside the ordered choices.
            ASSERT_EQ(seen.size(), expected.size()) << "a result outside the ordered choices";
            // The 0.1% point of chi-square (Wilson-Hilferty), at one less than the cells.
            const double df = static_cast<double>(expected.size() - 1);
            const double h = 2.0 / (9.0 * df);
            EXPECT_LT(chi_square, df * std::pow(1.0 - h + 3.0902 * std::sqrt(h), 3.0));
        }
    }
}

// Each list makes a whole draw almost always repeat an id. TwiceEach needs all 100 ids out of 200
// entries. MostlyOnes needs 3 ids where 32765 of the 32767 entries are 1. OneIdHalfTheList has
// 16384 copies of 50000 beside 16383 single ids. Every drop must still come out whole and from the
// list.
TEST_F(Drawing, ListsThatAWholeDrawAlmostNeverPassesStillGiveWholeDrops) {
    std::vector<double> twice_each;  // 1001 to 1100, each twice
    std::vector<double> mostly_ones(32765, 1);
    mostly_ones.push_back(2);
    mostly_ones.push_back(3);
    std::vector<double> one_heavy_id(16384, 50000);
    std::vector<double> hundred_ids;
    for (int id = 1001; id <= 1100; ++id) {
        twice_each.push_back(id);
        hundred_ids.push_back(id);
    }
    twice_each.insert(twice_each.end(), hundred_ids.begin(), hundred_ids.end());
    for (int id = 1; id <= 16383; ++id) {
        one_heavy_id.push_back(id);
    }
    struct Case {
        const char* name;
        const std::vector<double>& list;
        int per_drop;
    };
    const Case cases[] = {{"TwiceEach", twice_each, 100},
                          {"MostlyOnes", mostly_ones, 3},
                          {"OneIdHalfTheList", one_heavy_id, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_list(c.list);
        // Built from doubles; every entry is whole, so the conversion to int drops nothing.
        const std::set<int> listed(c.list.begin(), c.list.end());
        for (int drop = 0; drop < 20; ++drop) {
            generate_random_unique_list_for_drop(loot, c.per_drop);
            const auto items = drawn(c.per_drop);
            const std::set<int> distinct(items.begin(), items.end());
            ASSERT_EQ(distinct.size(), static_cast<std::size_t>(c.per_drop));
            ASSERT_TRUE(
                std::includes(listed.begin(), listed.end(), distinct.begin(), distinct.end()));
        }
    }
}

// 32767 entries cycling through 1 to 99 hold only 99 distinct ids, one short of 100. at rounds
// with round_to_int32, so the direct way sees the same two ids after rounding as the whole drawing
// does.
TEST_F(Drawing, TooFewDistinctIdsIsRefusedByEitherWay) {
    std::vector<double> ninety_nine_ids;
    for (int p = 0; p < 32767; ++p) {
        ninety_nine_ids.push_back(1 + p % 99);
    }
    struct Case {
        const char* name;
        std::vector<double> list;
        int per_drop;
    };
    const Case cases[] = {{"OneIdThrice", {3, 3, 3}, 2},
                          {"NinetyNineIdsInTheWholeList", ninety_nine_ids, 100},
                          {"TwoIdsAfterRounding", {123.6, 124, 122.5}, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        use_list(c.list);
        const auto at = [&c](int p) { return round_to_int32(c.list[p - 1]); };
        const int positions = static_cast<int>(c.list.size());
        EXPECT_THROW(generate_random_unique_list_for_drop(loot, c.per_drop), AppError);
        EXPECT_THROW(draw_distinct_ids_directly(positions, c.per_drop, at), AppError);
    }
}

// Both runs start from clock 99. If the sixth fraction after a fresh reseed equals the first
// fraction after the drawing, the drawing used exactly five, one per item.
TEST_F(Drawing, AListWithoutRepeatsTakesOneDrawPerItem) {
    // The generator's other draws follow the drawing's: they must stay where they were.
    use_list({21, 22, 23, 24, 25, 26, 27, 28, 29, 30});
    set_random_clock_for_tests([] { return std::int64_t{99}; });
    generate_random_unique_list_for_drop(loot, 5);
    const float after_drawing = random_fraction();
    set_random_clock_for_tests([] { return std::int64_t{99}; });
    reseed_random_from_clock();
    for (int i = 0; i < 5; ++i) {
        random_fraction();
    }
    EXPECT_EQ(random_fraction(), after_drawing);
}

class LootdropNumbering : public ::testing::Test {
  protected:
    testing::TestDatabase db;
};

// The largest of 1000 and 12 gives 1001. The result set must be closed while the connection stays
// open. A second call after the first unit is gone still gives 1001, so taking the id adds no row.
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

// An empty table has no largest id, and the next id is 1.
TEST_F(LootdropNumbering, AnEmptyTableGivesIdOne) {
    auto unit = lootdrop(loot, session);
    EXPECT_EQ(loot.lootdrop_id, 1);
}

// The column is widened to BIGINT only so that the int32 maximum can be stored. Adding one to it
// would overflow, so lootdrop throws AppError.
TEST_F(LootdropNumbering, TheLargestWholeIdCannotGrow) {
    db.exec("ALTER TABLE lootdrop MODIFY id BIGINT");
    db.exec("INSERT INTO lootdrop VALUES (2147483647,'a')");
    EXPECT_THROW(lootdrop(loot, session), AppError);
}

}  // namespace
}  // namespace lootmaker
