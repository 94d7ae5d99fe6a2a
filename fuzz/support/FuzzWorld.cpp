#include "fuzz/support/FuzzWorld.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

namespace fuzz {

test::TestWorld& world() {
    // Never destroyed: libFuzzer ends the process from inside a callback, and tearing the engine
    // down then would race its exit.
    static test::TestWorld* w = [] {
        auto* made = new test::TestWorld();
        // Its data folder goes at the end of the run, which ends through exit().
        static std::filesystem::path dir = made->dataDir();
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(dir, ec);
        });
        return made;
    }();
    return *w;
}

void nextInput() {
    test::TestWorld& w = world();
    w.log().clear();
    w.step(1);
}

void fail(std::string_view what) {
    std::fprintf(stderr, "fuzz check failed: %.*s\n", int(what.size()), what.data());
    std::abort();
}

}  // namespace fuzz
