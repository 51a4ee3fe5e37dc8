#!/usr/bin/env bash
# Builds the benchmarks and runs them against a sandbox MariaDB of their own that keeps MariaDB's
# default durability; prints the figures. The shown-window benchmark runs the real program on an
# Xvfb server started here.
#   scripts/bench.sh [NAME]   only the benchmarks whose program name holds NAME
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/setup.sh
build=${LOOTMAKER_BUILD_DIR:-$root/build-bench}
LOOTMAKER_BUILD_DIR=$build scripts/build.sh -DCMAKE_BUILD_TYPE=Release -DLOOTMAKER_BENCH=ON

xdir=$(mktemp -d /tmp/lootmaker-xvfb.XXXXXX)
xvfb_pid=
stop_xvfb() {
    [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$xdir"
}
trap stop_xvfb EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$xdir/display" \
    >"$xdir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do
    [[ -s $xdir/display ]] && break
    sleep 0.1
done
[[ -s $xdir/display ]] || { cat "$xdir/xvfb.log" >&2; echo "bench: Xvfb did not start" >&2; exit 1; }
export DISPLAY=:$(cat "$xdir/display")

export SANDBOX_DEFAULT_DURABILITY=1
# shellcheck disable=SC2016
scripts/with-sandbox.sh bash -c '
    for program in "$1"/bench/*_bench; do
        [[ -z $2 || $program == *"$2"* ]] || continue
        echo "== ${program##*/}"
        if [[ $program == */display_bench ]]; then
            "$program" "$1/lootmaker"
        else
            "$program"
        fi
    done' bench "$build" "${1:-}"
