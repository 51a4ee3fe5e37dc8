// Drawing the distinct items of one drop, beside a plain shuffle of the same list that keeps its
// first items: what a drawing without the repeat rule would cost. Then the lists on which whole
// draws again almost never pass, where the drawing turns to its direct way.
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

// Lists that hold enough different ids, but hardly ever in one whole draw.
void fill_twice_each() {  // 1001 to 1100, each twice
    for (int p = 1; p <= 200; ++p) {
        lootmaker::loot.item_list[p] = 1001 + (p - 1) % 100;
    }
    lootmaker::loot.item_count = 200;
}
void fill_ones_then_two_three() {  // 32765 times 1, then 2 and 3
    for (int p = 1; p <= 32765; ++p) {
        lootmaker::loot.item_list[p] = 1;
    }
    lootmaker::loot.item_list[32766] = 2;
    lootmaker::loot.item_list[32767] = 3;
    lootmaker::loot.item_count = 32767;
}
void fill_heavy_and_singletons() {  // 16383 ids once, one id 16384 times
    for (int p = 1; p <= 16383; ++p) {
        lootmaker::loot.item_list[p] = p;
    }
    for (int p = 16384; p <= 32767; ++p) {
        lootmaker::loot.item_list[p] = 50000;
    }
    lootmaker::loot.item_count = 32767;
}
void fill_late_repeats() {  // 1 to 100 and two more 1s: whole draws fail late
    fill_item_list(100, 0);
    lootmaker::loot.item_list[101] = 1;
    lootmaker::loot.item_list[102] = 1;
    lootmaker::loot.item_count = 102;
}

void draw_from(benchmark::State& state, void (*fill)(), int per_drop) {
    fill();
    for (auto _ : state) {
        lootmaker::generate_random_unique_list_for_drop(lootmaker::loot, per_drop);
        benchmark::DoNotOptimize(lootmaker::loot.drop_items);
    }
}
BENCHMARK_CAPTURE(draw_from, twice_each_100, fill_twice_each, 100)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_from, ones_then_two_three_3, fill_ones_then_two_three, 3)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_from, heavy_and_singletons_100, fill_heavy_and_singletons, 100)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(draw_from, late_repeats_100, fill_late_repeats, 100)
    ->Unit(benchmark::kMicrosecond);

// The direct way alone on the longest list of different ids: its most costly case.
void draw_directly_100_of_32767(benchmark::State& state) {
    fill_item_list(32767, 0);
    const auto id_at = [](int p) {
        return static_cast<std::int32_t>(lootmaker::loot.item_list[p]);
    };
    for (auto _ : state) {
        benchmark::DoNotOptimize(lootmaker::draw_distinct_ids_directly(32767, 100, id_at));
    }
}
BENCHMARK(draw_directly_100_of_32767)->Unit(benchmark::kMicrosecond);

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
