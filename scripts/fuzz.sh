#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, ASan + UBSan) in build-fuzz/ and runs them.
#   scripts/fuzz.sh [short|long|seeds] [target ...]
#     short  (default; CI) every target for FUZZ_SECONDS (20) seconds
#     long   every target for FUZZ_SECONDS (600) seconds
#     seeds  writes fuzz/corpus/ again from the game's own writers
# Each run first replays the target's regression inputs (fuzz/regressions/<target>/) and seeds, then
# fuzzes from the seeds into a scratch corpus in build-fuzz/ (the tree is never written). FUZZ_JOBS
# (4) targets run at a time. A crash, a hang (FUZZ_TIMEOUT, 10 s an input), a leak or a failed
# check fails the script; the input is kept in build-fuzz/artifacts/<target>/.
set -euo pipefail
source "$(dirname "$0")/common.sh"

mode="${1:-short}"
[ $# -gt 0 ] && shift
case "$mode" in
    short) seconds="${FUZZ_SECONDS:-20}" ;;
    long) seconds="${FUZZ_SECONDS:-600}" ;;
    seeds) ;;
    *) echo "usage: scripts/fuzz.sh [short|long|seeds] [target ...]" >&2; exit 2 ;;
esac
fuzz_jobs="${FUZZ_JOBS:-4}"
timeout_s="${FUZZ_TIMEOUT:-10}"
dir="$root/build-fuzz"

CC=clang CXX=clang++ configure "$dir" -DOPENHAUL_FUZZ=ON -DOPENHAUL_BUILD_TESTS=OFF -DOPENHAUL_BUILD_BENCH=OFF
ninja -C "$dir" -j "$jobs" fuzz_targets fuzz_make_seeds

if [ "$mode" = seeds ]; then
    ASAN_OPTIONS=detect_leaks=0 "$dir/fuzz/fuzz_make_seeds" "$root/fuzz/corpus"
    echo "== seeds written to fuzz/corpus/"
    exit 0
fi

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    for f in "$root"/fuzz/*.cpp; do targets+=("$(basename "$f" .cpp)"); done
fi

export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:allocator_may_return_null=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan-suppressions.txt"

run_target() {  # run_target <name>: replays, then fuzzes; prints one summary line
    local name="$1"
    local bin="$dir/fuzz/fuzz_$name" log="$dir/logs/$name.log"
    local seeds="$root/fuzz/corpus/$name" regressions="$root/fuzz/regressions/$name"
    local work="$dir/corpus/$name" artifacts="$dir/artifacts/$name/"
    mkdir -p "$work" "$artifacts" "$(dirname "$log")"
    local replay=()
    for d in "$regressions" "$seeds"; do
        [ -d "$d" ] && while IFS= read -r -d '' f; do replay+=("$f"); done < <(find "$d" -type f -print0 | sort -z)
    done
    if [ ${#replay[@]} -gt 0 ] &&
        ! "$bin" -timeout="$timeout_s" -rss_limit_mb=2048 "${replay[@]}" >"$log" 2>&1; then
        echo "FAIL $name: a regression input or seed fails (see $log)"
        return 1
    fi
    local corpora=("$work")
    [ -d "$seeds" ] && corpora+=("$seeds")
    if ! "$bin" -max_total_time="$seconds" -timeout="$timeout_s" -rss_limit_mb=2048 -max_len=65536 \
        -print_final_stats=1 -artifact_prefix="$artifacts" "${corpora[@]}" >>"$log" 2>&1; then
        echo "FAIL $name: crash, hang, leak or failed check (see $log; input in $artifacts)"
        return 1
    fi
    local runs
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    echo "ok   $name: ${runs:-?} executions in ${seconds} s, no crash, hang or leak"
}

echo "== fuzzing ${#targets[@]} targets for ${seconds} s each, ${fuzz_jobs} at a time"
status_dir="$dir/status"
rm -rf "$status_dir"
mkdir -p "$status_dir"
running=0
for t in "${targets[@]}"; do
    [ -x "$dir/fuzz/fuzz_$t" ] || { echo "FAIL $t: no such fuzz target"; echo 1 >"$status_dir/$t"; continue; }
    ( if run_target "$t"; then echo 0 >"$status_dir/$t"; else echo 1 >"$status_dir/$t"; fi ) &
    running=$((running + 1))
    if [ "$running" -ge "$fuzz_jobs" ]; then
        wait -n || true
        running=$((running - 1))
    fi
done
wait
failed=0
for f in "$status_dir"/*; do [ "$(cat "$f")" = 0 ] || failed=$((failed + 1)); done
if [ "$failed" -ne 0 ]; then
    echo "== $failed fuzz targets failed"
    exit 1
fi
echo "== all fuzz targets passed"
