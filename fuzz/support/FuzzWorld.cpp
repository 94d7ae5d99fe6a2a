#include "fuzz/support/FuzzWorld.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTemplate.h"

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

TerrainManager* addSmallTerrain() {
    engine::GameObject* t = world().create("Terrain");
    TerrainTemplate::Settings s;
    s.size = {100, 50, 100};
    s.heightmapResolution = 9;
    s.alphamapResolution = 4;
    s.layers = 2;
    t->setActive(false);
    auto* terrain = t->addComponent<TerrainManager>();
    terrain->templateObject = TerrainTemplate::build(s);
    terrain->poolSize = 2;
    terrain->viewDistance = -1.0f;
    t->setActive(true);
    world().step(1);
    return terrain;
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
