#pragma once

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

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

// Replays statements with the stock mariadb client in one TCP session, one statement at a time as a
// user's script would, against the named database of the sandbox; returns the seconds it took.
double replay_with_client(const std::string& database, const std::vector<std::string>& statements);

}  // namespace lootmaker::bench
