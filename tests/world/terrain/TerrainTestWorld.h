#pragma once
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/MemoryStream.h"
#include "engine/render/Camera.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/MapFile.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTemplate.h"

namespace test {

// A headless scene with a terrain manager on small tiles (100 x 50 x 100 m, 33 height samples, 16
// splat samples, two layers, two tree kinds), a dispatcher, a time-sliced updater, the editor
// selection and an in-memory map file for the tile blocks. With a view distance it also has a main
// camera, so tiles stream; without one the test places tiles itself.
struct TerrainWorld {
    TestWorld w;
    engine::GameObject* root = nullptr;
    EditorSelection* selection = nullptr;
    TerrainManager* manager = nullptr;
    engine::Camera* camera = nullptr;
    std::shared_ptr<MapFile> file = std::make_shared<MapFile>();

    // `workers`: how many terrain workers read the tiles (0: the manager's own choice).
    explicit TerrainWorld(bool editor, float viewDistance = -1.0f, int pool = 4, int workers = 0) {
        root = w.create("Root");
        root->addComponent<MainThreadDispatcher>();
        root->addComponent<TimeSlicedUpdater>();
        selection = root->addComponent<EditorSelection>();
        selection->isEditor = editor;
        if (viewDistance > 0.0f) {
            engine::GameObject* cam = w.create("Camera");
            cam->setTag("MainCamera");
            camera = cam->addComponent<engine::Camera>();
        }
        file->setStream(std::make_unique<engine::MemoryStream>(std::vector<std::uint8_t>(MapFile::headerSize)));
        engine::GameObject* t = w.create("Terrain");
        t->setActive(false);
        manager = t->addComponent<TerrainManager>();
        TerrainTemplate::Settings s;
        s.size = {100, 50, 100};
        s.heightmapResolution = 33;
        s.alphamapResolution = 16;
        s.layers = 2;
        manager->templateObject = TerrainTemplate::build(s);
        manager->poolSize = pool;
        if (workers > 0) manager->readWorkers = workers;
        manager->viewDistance = viewDistance;
        manager->setMapFile(file);
        t->setActive(true);
        w.step(1);
    }

    void cameraAt(engine::Vector3 p) { camera->transform()->setPosition(p); }

    // Steps frames until no shown tile is loading (within the wall-clock limit of waitFor).
    bool settle() {
        return waitFor([&] {
            if (manager->queuedReads() > 0) return false;
            for (auto& [cell, tile] : manager->loadedTiles)
                if (tile && tile->isLoading) return false;
            return true;
        });
    }

    // Steps frames (with a moment for the worker between them) until the condition holds, for at
    // most `limit` of wall-clock time: how many frames the worker needs depends on how busy the
    // machine is, never on the test.
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = std::chrono::seconds(120)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > end) return false;
            w.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // Stores a block for the cell whose heights are all `height` and lists the cell.
    FileBlock storeFlatCell(engine::Vector2Int cell, float height, int trees = 0) {
        auto w2 = file->beginBlockRewrite({});
        engine::BinaryWriter& bw = w2->writer;
        const int H = 33, S = 16, L = 2;
        bw.writeInt32(1);
        bw.writeInt32(H);
        for (int i = 0; i < H * H; ++i) bw.writeFloat(height);
        for (int i = 0; i < H * H; ++i) bw.writeFloat(height);
        bw.writeInt32(S);
        bw.writeInt32(L);
        for (int i = 0; i < S * S; ++i) {
            bw.writeFloat(0.0f);
            bw.writeFloat(1.0f);
        }
        for (int i = 0; i < S * S * L; ++i) bw.writeFloat(0.0f);
        bw.writeInt32(0);
        bw.writeInt32(0);
        bw.writeInt32(trees);
        for (int i = 0; i < trees; ++i) {
            EditorTreeInstance t;
            t.prototypeIndex = i % 2;
            t.position = {0.1f + 0.1f * float(i), height, 0.5f};
            t.write(bw);
        }
        FileBlock b = file->writeBlock(*w2);
        manager->map.insert(cell);
        manager->blocks[cell] = b;
        return b;
    }
};

}  // namespace test
