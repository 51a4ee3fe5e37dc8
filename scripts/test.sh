#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test against a sandbox MariaDB of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
scripts/build.sh

sandbox=$(mktemp -d /tmp/lootmaker-test.XXXXXX)
cleanup() { scripts/sandbox-db.sh stop "$sandbox" --clean >/dev/null 2>&1 || true; }
trap cleanup EXIT
scripts/sandbox-db.sh start "$sandbox" >/dev/null
# shellcheck disable=SC1091
source "$sandbox/env"
# Each test makes and drops a database of its own.
for account in "'$SANDBOX_USER'@'127.0.0.1'" "'$SANDBOX_USER'@'localhost'" "'$SANDBOX_USER'@'%'"; do
    scripts/sandbox-db.sh sql "$sandbox" "GRANT ALL PRIVILEGES ON *.* TO $account" >/dev/null
done

export ODBCSYSINI=$sandbox
export LOOTMAKER_SANDBOX=$sandbox
export LOOTMAKER_TEST_HOST="127.0.0.1;PORT=$SANDBOX_PORT"
export LOOTMAKER_TEST_USER=$SANDBOX_USER
export LOOTMAKER_TEST_PASSWORD=$SANDBOX_PASSWORD
export QT_QPA_PLATFORM=offscreen

ctest --test-dir "${LOOTMAKER_BUILD_DIR:-$root/build}" --output-on-failure -j "$(nproc)" "$@"
