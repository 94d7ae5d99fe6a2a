#pragma once
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "tests/support/TestWorld.h"

// What the fuzz targets share. A target is one file fuzz/<name>.cpp defining LLVMFuzzerTestOneInput;
// it may use this world, made once per process.
class TerrainManager;

namespace fuzz {

// A quiet headless engine (its own empty data folder, the log captured and not echoed), made on
// first use and kept for the run.
test::TestWorld& world();

// A terrain manager on small tiles (100 x 50 x 100 m, 9 height samples, 4 splat samples, two
// layers) in the world; it places no tile by itself (no view distance).
TerrainManager* addSmallTerrain();

// Call at the start of each input: empties the captured log, so a run of millions of inputs keeps
// no history, and runs a frame so objects destroyed by the last input are gone.
void nextInput();

inline std::span<const std::uint8_t> bytes(const std::uint8_t* data, std::size_t size) { return {data, size}; }
inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Stops the run with a message when a property of the reader does not hold (libFuzzer saves the
// input as a crasher).
[[noreturn]] void fail(std::string_view what);
inline void check(bool ok, std::string_view what) {
    if (!ok) fail(what);
}

}  // namespace fuzz
