#!/usr/bin/env bash
# Runs a command against a sandbox MariaDB of its own, started here and stopped when it ends,
# with the environment that the tests read:
#   scripts/with-sandbox.sh ctest --test-dir build
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
(($#)) || { echo "usage: $0 COMMAND [ARG...]" >&2; exit 2; }

sandbox=$(mktemp -d /tmp/lootmaker-test.XXXXXX)
cleanup() { "$root/scripts/sandbox-db.sh" stop "$sandbox" --clean >/dev/null 2>&1 || true; }
trap cleanup EXIT
"$root/scripts/sandbox-db.sh" start "$sandbox" >/dev/null
# shellcheck disable=SC1091
source "$sandbox/env"
# Each test makes and drops a database of its own.
for account in "'$SANDBOX_USER'@'127.0.0.1'" "'$SANDBOX_USER'@'localhost'" "'$SANDBOX_USER'@'%'"; do
    "$root/scripts/sandbox-db.sh" sql "$sandbox" "GRANT ALL PRIVILEGES ON *.* TO $account" >/dev/null
done

export ODBCSYSINI=$sandbox
export LOOTMAKER_SANDBOX=$sandbox
export LOOTMAKER_TEST_HOST="127.0.0.1;PORT=$SANDBOX_PORT"
export LOOTMAKER_TEST_USER=$SANDBOX_USER
export LOOTMAKER_TEST_PASSWORD=$SANDBOX_PASSWORD
export SANDBOX_PORT
export QT_QPA_PLATFORM=offscreen

"$@"
