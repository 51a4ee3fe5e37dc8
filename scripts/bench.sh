#!/usr/bin/env bash
# Builds the benchmarks and runs each against a sandbox MariaDB of its own; prints the figures.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
build=${LOOTMAKER_BUILD_DIR:-$root/build-bench}
LOOTMAKER_BUILD_DIR=$build scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DLOOTMAKER_BENCH=ON

sandbox=$(mktemp -d /tmp/lootmaker-bench.XXXXXX)
cleanup() { scripts/sandbox-db.sh stop "$sandbox" --clean >/dev/null 2>&1 || true; }
trap cleanup EXIT
scripts/sandbox-db.sh start "$sandbox" >/dev/null
# shellcheck disable=SC1091
source "$sandbox/env"
for account in "'$SANDBOX_USER'@'127.0.0.1'" "'$SANDBOX_USER'@'localhost'" "'$SANDBOX_USER'@'%'"; do
    scripts/sandbox-db.sh sql "$sandbox" "GRANT ALL PRIVILEGES ON *.* TO $account" >/dev/null
done
export ODBCSYSINI=$sandbox LOOTMAKER_SANDBOX=$sandbox QT_QPA_PLATFORM=offscreen SANDBOX_PORT
export LOOTMAKER_TEST_HOST="127.0.0.1;PORT=$SANDBOX_PORT"
export LOOTMAKER_TEST_USER=$SANDBOX_USER LOOTMAKER_TEST_PASSWORD=$SANDBOX_PASSWORD

filter=${1:-}
for program in "$build"/bench/*_bench; do
    [[ -z $filter || $program == *"$filter"* ]] || continue
    echo "== ${program##*/}"
    "$program"
done
