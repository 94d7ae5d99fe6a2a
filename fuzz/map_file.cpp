// A map file ("map.dat") as the game opens it: header, free list, object records, terrain and camera
// sections, through the store's whole load routine.
#include <filesystem>
#include <fstream>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/io/FileSystem.h"
#include "fuzz/support/FuzzWorld.h"
#include "world/mapfile/WorldMapStore.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::nextInput();
    static const std::filesystem::path folder = fuzz::world().dataDir() / "Map";
    static WorldMapStore* store = [] {
        engine::FileSystem::createDirectories(folder);
        engine::GameObject* root = fuzz::world().create("Map");
        root->addComponent<MainThreadDispatcher>();
        WorldMapStore* s = root->addComponent<WorldMapStore>();
        s->folder = folder;
        // The terrain section is read by the terrain manager when there is one (tiles are not placed:
        // no camera, no view distance).
        fuzz::addSmallTerrain();
        return s;
    }();
    {
        // A plain write: the game's atomic replace syncs the disk, which would be most of each run.
        std::ofstream out(folder / WorldMapStore::mapFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
        fuzz::check(bool(out), "the map file is written");
    }
    if (!store->loadMap()) fuzz::check(!store->loadFailure().empty(), "a refused map says why");
    return 0;
}
