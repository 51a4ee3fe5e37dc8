#pragma once

#include <cstdint>
#include <functional>

namespace lootmaker {

// The one random generator of the program: uniform in [0, 1), single precision.
float random_fraction();

// Sets the generator's state from the time since midnight; two reseeds never give one state.
void reseed_random_from_clock();

// Back to the fixed start state of every program run.
void reset_random();

// Tests: replace the clock that a reseed reads (nanoseconds since midnight); empty restores it.
void set_random_clock_for_tests(std::function<std::int64_t()> clock);

}  // namespace lootmaker
