#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against a sandbox MariaDB of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
# The benchmarks are built too, so that they keep compiling; scripts/bench.sh runs them.
scripts/build.sh -DLOOTMAKER_BENCH=ON

scripts/with-sandbox.sh ctest --test-dir "${LOOTMAKER_BUILD_DIR:-$root/build}" --output-on-failure \
    -j "$(nproc)" "$@"
