// Drawing the distinct items of one drop.
#include <benchmark/benchmark.h>

#include "loot/drop_drawing.h"
#include "loot/loot_state.h"

namespace {

void draw_all_of(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    for (int p = 1; p <= n; ++p) {
        lootmaker::loot.item_list[p] = 1000 + p;
    }
    lootmaker::loot.item_count = static_cast<std::int16_t>(n);
    for (auto _ : state) {
        lootmaker::generate_random_unique_list_for_drop(lootmaker::loot, n);
        benchmark::DoNotOptimize(lootmaker::loot.drop_items);
    }
}
BENCHMARK(draw_all_of)->Arg(32)->Arg(100)->Unit(benchmark::kMicrosecond);

void draw_5_of_5000(benchmark::State& state) {
    for (int p = 1; p <= 5000; ++p) {
        lootmaker::loot.item_list[p] = p;
    }
    lootmaker::loot.item_count = 5000;
    for (auto _ : state) {
        lootmaker::generate_random_unique_list_for_drop(lootmaker::loot, 5);
        benchmark::DoNotOptimize(lootmaker::loot.drop_items);
    }
}
BENCHMARK(draw_5_of_5000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
