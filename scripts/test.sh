#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against a sandbox MariaDB of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
scripts/build.sh

scripts/with-sandbox.sh ctest --test-dir "${LOOTMAKER_BUILD_DIR:-$root/build}" --output-on-failure \
    -j "$(nproc)" "$@"
