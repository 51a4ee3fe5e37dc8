#!/usr/bin/env bash
# Runs a test program on a fresh Xvfb server of 1600 x 1200 pixels on the xcb platform; with
# --wm, openbox manages its windows.
#   tests/x11/run_on_xvfb.sh [--wm] PROGRAM [ARG...]
set -euo pipefail
wm=0
if [[ ${1:-} == --wm ]]; then
    wm=1
    shift
fi
# Under AddressSanitizer: libxkbcommon-x11 strndup()s keymap names that are not NUL-terminated
# within their bound, which strict string checks take for an overflow.
if [[ -n ${ASAN_OPTIONS:-} ]]; then
    export ASAN_OPTIONS=$ASAN_OPTIONS:strict_string_checks=0
fi
# shellcheck disable=SC2016
exec xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" bash -c '
    wm=$1
    shift
    if ((wm)); then
        openbox >/dev/null 2>&1 &
        wm_pid=$!
        for _ in $(seq 100); do
            xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
            sleep 0.1
        done
    fi
    status=0
    QT_QPA_PLATFORM=xcb "$@" || status=$?
    [[ -z ${wm_pid:-} ]] || kill "$wm_pid"
    exit "$status"' bash "$wm" "$@"
