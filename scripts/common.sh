# Shared by the play and test scripts: where things are and how to build.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"
export CCACHE_BASEDIR="$root"
# The compiler cache lives outside the clone, so a fresh clone on the same machine builds from it.
export CCACHE_DIR="${CCACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/openhaul/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-20G}"
# Builds carry debug information; without this the cache would key every object on the folder it was
# built in, and a fresh clone would never hit.
export CCACHE_NOHASHDIR="${CCACHE_NOHASHDIR:-1}"

configure() {  # configure <build dir> [cmake args...]
    # Always run: it is quick, and it picks up new source and test folders before anything is listed.
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
