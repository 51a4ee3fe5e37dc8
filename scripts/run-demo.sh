#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), starts a sandbox MariaDB holding
# the sample game database and starts lootmaker in a folder with the matching db.ini. The server
# stops with the program.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
scripts/build.sh --program

demo=${LOOTMAKER_DEMO_DIR:-/tmp/lootmaker-demo}
scripts/sandbox-db.sh stop "$demo" >/dev/null 2>&1 || true
mkdir -p "$demo"
port=$(scripts/sandbox-db.sh start "$demo")
trap '"$root/scripts/sandbox-db.sh" stop "$demo" >/dev/null 2>&1 || true' EXIT
scripts/sandbox-db.sh load "$demo" sql/schema.sql sql/sample_data.sql
echo "run-demo: sample game database on 127.0.0.1:$port, settings in $demo/db.ini" >&2

export ODBCSYSINI=$demo
cd "$demo"
if [[ -z ${DISPLAY:-} && -z ${WAYLAND_DISPLAY:-} ]]; then
    echo "run-demo: no display; starting the program under xvfb-run" >&2
    xvfb-run -a -s "-screen 0 1600x1200x24" "$root/build/lootmaker"
else
    "$root/build/lootmaker"
fi
