#!/usr/bin/env bash
# Builds the benchmarks and runs each against a sandbox MariaDB of its own; prints the figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
build=${LOOTMAKER_BUILD_DIR:-$root/build-bench}
LOOTMAKER_BUILD_DIR=$build scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DLOOTMAKER_BENCH=ON

# shellcheck disable=SC2016
scripts/with-sandbox.sh bash -c '
    for program in "$1"/bench/*_bench; do
        [[ -z $2 || $program == *"$2"* ]] || continue
        echo "== ${program##*/}"
        "$program"
    done' bench "$build" "${1:-}"
