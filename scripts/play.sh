#!/usr/bin/env bash
# Builds the game and starts it on its built-in map. Extra arguments go to the game
# (--help lists them: --headless, --frames N, --data DIR, --seed N, --verbose, ...).
set -euo pipefail
source "$(dirname "$0")/common.sh"
"$root/scripts/setup.sh"
configure "$root/build"
ninja -C "$root/build" -j "$jobs" openhaul
exec "$root/build/openhaul" "$@"
