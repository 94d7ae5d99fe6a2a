#!/bin/sh
# Frames per second of the game on the built-in map at 1280 x 720 under a virtual X server (Mesa's
# software OpenGL), beside the floor of the same run: glxgears on the same kind of screen. The
# machine may be shared and busy, so read the game's figure against the floor's. Prints figures;
# asserts nothing.
# Usage: [RUNS=N] scripts/fps.sh [BUILD_FOLDER] [FRAMES] [extra game options, e.g. --time 22 --headlights]
# Each start picks its own weather, which is much of the spread between runs (rain costs most):
# `--weather CeuLimpo` (or Chuva, ...) pins it. Mesa keeps compiled shaders in its disk cache, so
# the first runs after a shader change are slower: compare builds after a run or two of each.
set -e
build=${1:-build}
frames=${2:-150}
[ $# -gt 0 ] && shift
[ $# -gt 0 ] && shift
screen="-screen 0 1280x720x24"
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
if command -v glxgears >/dev/null 2>&1; then
    echo "floor: glxgears $(timeout 7 xvfb-run -a -s "$screen" glxgears 2>&1 | grep -m1 FPS || echo 'gave no figure')"
else
    echo "floor: no glxgears (Debian package mesa-utils)"
fi
# RUNS=3 measures three times, each from a fresh data folder (a first start).
runs=${RUNS:-1}
i=0
while [ "$i" -lt "$runs" ]; do
    i=$((i + 1))
    rm -rf "$data" && mkdir -p "$data"
    xvfb-run -a -s "$screen" "$build/openhaul" --data "$data" --screenshot "$data/shot.png" --measure-fps "$frames" "$@" 2>/dev/null |
        grep "frames per second" || echo "the game gave no figure (see $data/Logs/openhaul.log)"
    grep -m1 "Render scale" "$data/Logs/openhaul.log" 2>/dev/null | sed 's/^.* Render scale/  render scale/' || true
done
