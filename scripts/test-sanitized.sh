#!/usr/bin/env bash
# Builds with AddressSanitizer and UndefinedBehaviorSanitizer into build-asan and runs every
# test as scripts/test.sh does. Leaks of the libraries beneath the program (Qt, fontconfig, the
# ODBC driver) are suppressed by tests/reliability/lsan.supp; any other finding fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
build=${LOOTMAKER_ASAN_BUILD_DIR:-$root/build-asan}

scripts/setup.sh
LOOTMAKER_BUILD_DIR=$build scripts/build.sh -DLOOTMAKER_SANITIZE=ON

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
export LSAN_OPTIONS=suppressions=$root/tests/reliability/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

start=$SECONDS
scripts/with-sandbox.sh ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
echo "test-sanitized: the suite took $((SECONDS - start)) s" >&2
