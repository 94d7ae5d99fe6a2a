# Shared by the play and test scripts: where things are and how to build.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="$(nproc 2>/dev/null || echo 4)"
export CCACHE_BASEDIR="$root"
export CCACHE_DIR="${CCACHE_DIR:-$root/.ccache}"

configure() {  # configure <build dir> [cmake args...]
    # Always run: it is quick, and it picks up new source and test folders before anything is listed.
    local dir="$1"; shift
    cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
}
