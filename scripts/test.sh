#!/usr/bin/env bash
# Builds and runs every test, then again under AddressSanitizer + UndefinedBehaviorSanitizer, and the
# threaded ones under ThreadSanitizer, and last every fuzz target for a short while.
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"

run_tests() {  # run_tests <build dir> [ctest args...]
    local dir="$1"; shift
    (cd "$dir" && ctest -j "$jobs" --output-on-failure --timeout 900 "$@")
}

echo "== build and test"
configure "$root/build"
ninja -C "$root/build" -j "$jobs"
run_tests "$root/build"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer"
configure "$root/build-asan" -DOPENHAUL_SANITIZE=address -DOPENHAUL_BUILD_BENCH=OFF
ninja -C "$root/build-asan" -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=0 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
    LSAN_OPTIONS=suppressions="$root/scripts/lsan-suppressions.txt" \
    run_tests "$root/build-asan"

echo "== ThreadSanitizer (threaded tests)"
configure "$root/build-tsan" -DOPENHAUL_SANITIZE=thread -DOPENHAUL_BUILD_BENCH=OFF
tsan_targets=$(cd "$root/build-tsan" && ctest -N -L tsan | sed -n 's/^ *Test *#[0-9]*: *//p')
if [ -n "$tsan_targets" ]; then
    # Some threaded tests run the game itself, so the executable is built with them.
    ninja -C "$root/build-tsan" -j "$jobs" openhaul $tsan_targets
    TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1 run_tests "$root/build-tsan" -L tsan
fi
echo "== fuzz targets (short run of each on its seeds and regression inputs)"
"$root/scripts/fuzz.sh" short
echo "== all tests passed"
