#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz and runs each for 60 seconds
# (FUZZ_SECONDS): a crash, a leak or a hang of one input fails the script. New inputs are kept
# apart in build-fuzz/corpus; the small corpus in fuzz/corpus is only read.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${LOOTMAKER_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-60}
targets=(db_ini_fuzz number_fuzz pasted_list_fuzz)

CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DLOOTMAKER_FUZZ=ON -DLOOTMAKER_TESTS=OFF >/dev/null
cmake --build "$build" -j "$(nproc)" --target "${targets[@]}"

failed=()
for target in "${targets[@]}"; do
    name=${target%_fuzz}
    found="$build/corpus/$name"
    mkdir -p "$found" "$build/artifacts"
    echo "fuzz: $target for ${seconds}s" >&2
    if ! "$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
        -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/artifacts/$name-" \
        "$found" "$root/fuzz/corpus/$name" 2>"$build/$target.log"; then
        tail -n 60 "$build/$target.log" >&2
        failed+=("$target")
    else
        grep -E '^(stat::number_of_executed_units|Done)' "$build/$target.log" >&2 || true
    fi
done

if ((${#failed[@]})); then
    echo "fuzz: FAILED: ${failed[*]} (inputs in $build/artifacts)" >&2
    exit 1
fi
echo "fuzz: all targets ran ${seconds}s without a crash, leak or hang" >&2
