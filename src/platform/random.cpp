/*
 * Holds one process-wide xoshiro256** generator, seeded through splitmix64, that hands out
 * single-precision fractions. Every run starts from a fixed seed. A reseed XORs local time since
 * midnight, or a test clock, into that seed, and each reseed value is forced above the last.
 */
#include "platform/random.h"

#include <chrono>
#include <ctime>

namespace lootmaker {

namespace {

constexpr std::uint64_t start_seed = 0x6c6f6f746d616b65ULL;

std::uint64_t splitmix64(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// xoshiro256**
struct Generator {
    std::uint64_t s[4];

    // Each of the four words takes the next splitmix64 output from a local copy of value, so equal
    // seeds always give equal states.
    void seed(std::uint64_t value) {
        for (auto& word : s) {
            word = splitmix64(value);
        }
    }

    static std::uint64_t rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

    std::uint64_t next() {
        const std::uint64_t result = rotl(s[1] * 5, 7) * 9;
        const std::uint64_t t = s[1] << 17;
        s[2] ^= s[0];
        s[3] ^= s[1];
        s[1] ^= s[2];
        s[0] ^= s[3];
        s[2] ^= t;
        s[3] = rotl(s[3], 45);
        return result;
    }
};

Generator& generator() {
    static Generator g = [] {
        Generator fresh{};
        fresh.seed(start_seed);
        return fresh;
    }();
    return g;
}

std::int64_t last_reseed = -1;
std::function<std::int64_t()> test_clock;

std::int64_t nanoseconds_since_midnight() {
    using namespace std::chrono;
    const auto now = system_clock::now();
    const std::time_t seconds = system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&seconds, &local);
    const auto since_epoch = duration_cast<nanoseconds>(now.time_since_epoch()).count();
    // The sub-second part comes from the epoch count and the whole seconds from local wall time;
    // 01:00:02.5 gives 3602500000000.
    const std::int64_t fraction = since_epoch % 1000000000LL;
    const std::int64_t whole = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    return whole * 1000000000LL + fraction;
}

}  // namespace

float random_fraction() {
    // 24 random bits give every float of [0, 1) on the grid of 2^-24.
    return static_cast<float>(generator().next() >> 40) * (1.0f / 16777216.0f);
}

void reseed_random_from_clock() {
    std::int64_t now = test_clock ? test_clock() : nanoseconds_since_midnight();
    // A clock that stands still or goes back still moves forward: a test clock returning 5 twice
    // gives 5, then 6.
    if (now <= last_reseed) {
        now = last_reseed + 1;
    }
    last_reseed = now;
    generator().seed(static_cast<std::uint64_t>(now) ^ start_seed);
}

void reset_random() {
    generator().seed(start_seed);
    last_reseed = -1;
}

// Clearing last_reseed lets a new clock start low without being pushed above an old reading.
void set_random_clock_for_tests(std::function<std::int64_t()> clock) {
    test_clock = std::move(clock);
    last_reseed = -1;
}

}  // namespace lootmaker
