#pragma once

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/sandbox.h"

namespace lootmaker::bench {

// Seconds that a callable takes.
template <typename F>
double seconds(F&& f) {
    const auto start = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The middle of a set of timings.
inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs both sides the given number of times, in turn; which goes first alternates, so that a drift
// of the machine's speed weighs on both alike.
void in_pairs(int pairs, const std::function<void()>& program, const std::function<void()>& client);

// Prints one comparison: the medians of both sides and the smallest, middle and largest of the
// per-pair ratios, which hold when the machine's speed drifts between pairs.
void print_pairs(const char* what, const std::vector<double>& program,
                 const std::vector<double>& client);

// CPU seconds, user and system, used so far by a process (all its threads), by the sandbox
// server, and by the children of this process that have been waited for.
struct CpuTime {
    double user = 0;
    double system = 0;
    double total() const { return user + system; }
};
CpuTime process_cpu(int pid);
CpuTime server_cpu();
CpuTime children_cpu();

// The CPU that each run of one side took, its own and the server's meanwhile.
struct CpuUse {
    std::vector<CpuTime> own;
    std::vector<CpuTime> server;
};
// Runs a side once, adding what it took to `use`; `own` reads the side's CPU so far.
template <typename Own, typename F>
void with_cpu(CpuUse& use, Own own, F&& f) {
    const CpuTime own_before = own();
    const CpuTime server_before = server_cpu();
    f();
    const CpuTime own_after = own();
    const CpuTime server_after = server_cpu();
    use.own.push_back({own_after.user - own_before.user, own_after.system - own_before.system});
    use.server.push_back(
        {server_after.user - server_before.user, server_after.system - server_before.system});
}
// Prints the medians of each side's CPU per run beside the server's: where the time went.
void print_cpu(const char* what, const CpuUse& program, const CpuUse& client,
               const CpuUse& compressed);

// Replays statements with the stock mariadb client in one TCP session, one statement at a time as a
// user's script would, against the named database of the sandbox; returns the seconds it took.
// Compressed, it speaks the compressed protocol that the program's driver options ask for.
// The most memory that the client held goes into peak_megabytes when it is given.
double replay_with_client(const std::string& database, const std::vector<std::string>& statements,
                          bool compressed = false, double* peak_megabytes = nullptr);

// Prints the medians of the most memory that each side held over its runs, and of the per-pair
// ratios, naming the comparison.
void print_peaks(const char* what, const std::vector<double>& program,
                 const std::vector<double>& client);

// Waits until the server has purged the rows that a reset deleted: its clean-up would otherwise
// run on beside whichever side goes next.
void wait_for_purge(testing::TestDatabase& db);

// Runs the queries in one client session and returns the seconds between the first and the last,
// as the server's clock sees them: the client's start and login are not counted.
double time_inside_client_session(const std::string& database,
                                  const std::vector<std::string>& queries);

// Stops the server's general log that testing::start_general_log started and returns the
// statements run meanwhile, in order (a prepared query's executions with their text).
std::vector<std::string> logged_statements(testing::TestDatabase& db);

// The three workloads: 20,000 NPCs with their own loot tables and 5,000 armour items; 10,000 NPCs
// without a loot table beside as many with one; 200,000 drops named for every level entry and
// category, and hand-made ones.
inline constexpr int generation_npcs = 20000;
inline constexpr int repair_npcs = 10000;
void seed_generation(testing::TestDatabase& db);
void clear_generated_drops(testing::TestDatabase& db);
void seed_repair(testing::TestDatabase& db, int npcs = repair_npcs, int items = 3000);
void reset_repair(testing::TestDatabase& db, int npcs = repair_npcs);
long long repaired_npcs(testing::TestDatabase& db, int npcs = repair_npcs);
// The scale workloads, set up on the server from its sequence tables: `drops` generated drops of
// the range 01-10, each with two entries and one link; an items table of `items` armour rows, a
// third named "cloth", a third "rusty"; 100,000 NPCs of levels 1 to 10 of which the first
// `picked` have loot tables of their own.
inline constexpr int scale_npcs = 100000;
void seed_drops(testing::TestDatabase& db, int drops);
void seed_items(testing::TestDatabase& db, int items);
void seed_scale_generation(testing::TestDatabase& db, int items, int picked);
void seed_statistics(testing::TestDatabase& db);

}  // namespace lootmaker::bench
