#!/usr/bin/env bash
# Builds lootmaker into build/ (the program is build/lootmaker) with its tests; with --program,
# the program alone.
#   scripts/build.sh [--program] [CMAKE_OPTION...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LOOTMAKER_BUILD_DIR:-$root/build}

options=(-DLOOTMAKER_TESTS=ON)
targets=()
if [[ ${1:-} == --program ]]; then
    shift
    targets=(--target lootmaker)
    # A build folder that has the tests keeps them for the next full build; a new one is made
    # without, so that the program builds where the test libraries are missing.
    options=()
    [[ -f $build/CMakeCache.txt ]] || options=(-DLOOTMAKER_TESTS=OFF)
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${options[@]}" "$@" >/dev/null
cmake --build "$build" -j "$(nproc)" "${targets[@]}"
