/*
 * Checks the shared random source. A reset always replays the same draws, each draw of
 * random_fraction lies in [0, 1) and spreads evenly over ten buckets, and reseed_random_from_clock
 * gives new draws even when the clock returns the same value twice.
 */
#include "platform/random.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace lootmaker {
namespace {

// Takes n successive draws in order, so two results compare equal only when the source passed
// through the same states.
std::vector<float> draws(int n) {
    std::vector<float> out;
    for (int i = 0; i < n; ++i) {
        out.push_back(random_fraction());
    }
    return out;
}

TEST(Random, EveryRunStartsInTheSameState) {
    reset_random();
    const auto first = draws(20);
    reset_random();
    EXPECT_EQ(draws(20), first);
}

TEST(Random, DrawsLieInTheHalfOpenUnitInterval) {
    reset_random();
    int buckets[10] = {};
    for (float r : draws(100000)) {
        ASSERT_GE(r, 0.0f);
        ASSERT_LT(r, 1.0f);
        // Because r is below 1, r * 10 is at most 9.99 and the cast gives a bucket from 0 to 9.
        // Over 100000 draws each bucket expects 10000, within 600.
        ++buckets[static_cast<int>(r * 10)];
    }
    for (int count : buckets) {
        EXPECT_NEAR(count, 10000, 600);
    }
}

TEST(Random, TwoReseedsNeverGiveOneState) {
    // A clock stuck at 42 gives both reseeds the same time, so the two sets of draws may differ
    // only if reseeding uses more than the clock value.
    set_random_clock_for_tests([] { return std::int64_t{42}; });
    reseed_random_from_clock();
    const auto first = draws(5);
    reseed_random_from_clock();
    EXPECT_NE(draws(5), first);
    set_random_clock_for_tests({});
    std::set<std::vector<float>> seen;
    for (int i = 0; i < 1000; ++i) {
        reseed_random_from_clock();
        seen.insert(draws(2));
    }
    EXPECT_EQ(seen.size(), 1000u);
    reset_random();
}

}  // namespace
}  // namespace lootmaker
