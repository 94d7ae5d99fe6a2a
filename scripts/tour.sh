#!/usr/bin/env bash
# The window tour: pictures of the game under a virtual X server (Xvfb, Mesa's software OpenGL), one
# run per picture, each on a fresh data folder of its own, into the folder given:
#   main-menu.png, day.png, night.png, rain.png, map.png, workshop.png, editor.png
# Usage: scripts/tour.sh OUT_DIR [BUILD_DIR]   (BUILD_DIR defaults to build/; the game must be built)
# Runs the pictures two at a time; a run that fails is reported with its log and the script ends with
# status 1 once all have run.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
if [ $# -lt 1 ] || [ "$1" = "-h" ] || [ "$1" = "--help" ]; then
    sed -n '2,7p' "$0" | sed 's/^# \{0,1\}//'
    exit 2
fi
out="$1"
build="${2:-$root/build}"
game="$build/openhaul"
[ -x "$game" ] || { echo "tour: no game at $game (build it first)" >&2; exit 2; }
command -v xvfb-run >/dev/null || { echo "tour: xvfb-run is missing (apt-get install xvfb)" >&2; exit 2; }
mkdir -p "$out" || exit 2
out="$(cd "$out" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# name|options (every picture with no tutorial over it; the weather fixed where the sky shows)
shots=(
    "main-menu|--time 11 --weather CeuLimpo"
    "day|--in-vehicle --time 12 --weather CeuLimpo"
    "night|--in-vehicle --time 23 --weather CeuLimpo"
    "rain|--in-vehicle --time 14 --weather Chuva"
    "map|--open-map --time 12 --weather CeuLimpo"
    "workshop|--open-workshop"
    "editor|--open-editor"
)

run() {  # run <name> <options...>
    local name="$1"; shift
    local data="$work/data-$name" log="$work/$name.log"
    mkdir -p "$data"
    # shellcheck disable=SC2086
    LP_NUM_THREADS=0 LIBGL_ALWAYS_SOFTWARE=1 xvfb-run -a -s "-screen 0 1280x720x24" \
        "$game" --verbose --frames 6000 --no-tutorial --data "$data" --screenshot "$out/$name.png" "$@" >"$log" 2>&1
    local status=$?
    if [ $status -ne 0 ] || [ ! -s "$out/$name.png" ]; then
        echo "tour: $name failed (status $status):" >&2
        tail -n 30 "$log" >&2
        return 1
    fi
    echo "tour: $out/$name.png"
}

failed=0
pids=()
names=()
for shot in "${shots[@]}"; do
    name="${shot%%|*}"
    opts="${shot#*|}"
    # shellcheck disable=SC2086
    run "$name" $opts &
    pids+=($!)
    names+=("$name")
    if [ ${#pids[@]} -ge 2 ]; then
        wait "${pids[0]}" || failed=1
        pids=("${pids[@]:1}")
    fi
done
for pid in "${pids[@]}"; do wait "$pid" || failed=1; done
exit $failed
