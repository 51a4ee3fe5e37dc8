#!/usr/bin/env bash
# Builds the benchmarks and runs them against a sandbox MariaDB of their own that keeps MariaDB's
# default durability; prints the figures. The shown-window benchmark runs the real program on a
# fresh Xvfb server.
#   scripts/bench.sh [NAME [CASE]]   only the benchmarks whose program name holds NAME; the
#                                    shown-window one only its CASE (generation, repair,
#                                    statistics, deletion, scale)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
build=${LOOTMAKER_BUILD_DIR:-$root/build-bench}
LOOTMAKER_BUILD_DIR=$build scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DLOOTMAKER_BENCH=ON

export SANDBOX_DEFAULT_DURABILITY=1
# The micro-benchmarks run each case and its comparison in turns, nine times.
export BENCHMARK_ENABLE_RANDOM_INTERLEAVING=true BENCHMARK_REPETITIONS=9
export BENCHMARK_REPORT_AGGREGATES_ONLY=true
# shellcheck disable=SC2016
scripts/with-sandbox.sh bash -c '
    for program in "$1"/bench/*_bench; do
        [[ -z $2 || $program == *"$2"* ]] || continue
        echo "== ${program##*/}"
        if [[ $program == */display_bench ]]; then
            tests/x11/run_on_xvfb.sh "$program" "$1/lootmaker" ${3:+"$3"}
        else
            "$program"
        fi
    done' bench "$build" "${1:-}" "${2:-}"
