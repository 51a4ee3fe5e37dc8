#!/usr/bin/env bash
# Builds lootmaker into build/ (the program is build/lootmaker).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LOOTMAKER_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLOOTMAKER_TESTS=ON "$@" >/dev/null
cmake --build "$build" -j "$(nproc)"
