// Drawing the distinct items of one drop, beside a plain shuffle of the same list that keeps its
// first items: what a drawing without the repeat rule would cost.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

#include "loot/drop_drawing.h"
#include "loot/loot_state.h"

namespace {

void fill_item_list(int n, int first_id) {
    for (int p = 1; p <= n; ++p) {
        lootmaker::loot.item_list[p] = first_id + p;
    }
    lootmaker::loot.item_count = static_cast<std::int16_t>(n);
}

void draw_all_of(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    fill_item_list(n, 1000);
    for (auto _ : state) {
        lootmaker::generate_random_unique_list_for_drop(lootmaker::loot, n);
        benchmark::DoNotOptimize(lootmaker::loot.drop_items);
    }
}
BENCHMARK(draw_all_of)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

void draw_5_of_5000(benchmark::State& state) {
    fill_item_list(5000, 0);
    for (auto _ : state) {
        lootmaker::generate_random_unique_list_for_drop(lootmaker::loot, 5);
        benchmark::DoNotOptimize(lootmaker::loot.drop_items);
    }
}
BENCHMARK(draw_5_of_5000)->Unit(benchmark::kMicrosecond);

// The comparison: the list shuffled whole, its first `take` ids kept.
void shuffle(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const int take = static_cast<int>(state.range(1));
    std::vector<std::int32_t> ids(static_cast<std::size_t>(n));
    std::iota(ids.begin(), ids.end(), 1000);
    std::vector<std::int32_t> drop(static_cast<std::size_t>(take));
    std::mt19937 engine(12345);
    for (auto _ : state) {
        std::shuffle(ids.begin(), ids.end(), engine);
        std::copy_n(ids.begin(), take, drop.begin());
        benchmark::DoNotOptimize(drop.data());
    }
}
BENCHMARK(shuffle)
    ->ArgNames({"of", "take"})
    ->Args({32, 32})
    ->Args({100, 100})
    ->Args({5000, 5})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
