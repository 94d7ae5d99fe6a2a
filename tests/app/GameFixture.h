#pragma once
// The real game, started in-process on a fresh data folder through "Main" into "Game".
#include <chrono>
#include <functional>
#include <memory>

#include "app/GameApp.h"
#include "app/GameScenes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "environment/player/Player.h"
#include "tests/support/TestWorld.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/WorldMapStore.h"

namespace test {

// The game started on a fresh data folder, through "Main" into "Game". A new player is led by the
// tutorial, whose first step covers the screen; tests that are not about it start without it.
struct Game {
    // The data folder lives as long as the last game started on it (see `restartOf`).
    std::shared_ptr<test::TempDir> folder;
    test::TempDir& data;
    std::unique_ptr<test::TestWorld> world;

    explicit Game(bool withTutorial = false) : Game(std::make_shared<test::TempDir>(), withTutorial) {}
    // The game started again on the data folder of an earlier one (which must be gone by then):
    //   std::shared_ptr<test::TempDir> folder = g->folder; g.reset(); test::Game again(folder);
    explicit Game(std::shared_ptr<test::TempDir> sameFolder, bool withTutorial = false)
        : folder(std::move(sameFolder)), data(*folder), world(std::make_unique<test::TestWorld>(data.path(), 1.0 / 60.0)) {
        MapCatalog::resetForTesting();
        engine::SceneManager::unregisterAll();
        registerGameScenes();
        engine::SceneManager::loadScene("Main");
        if (GameApp* app = GameApp::getInstanceOrFind()) app->disableTutorial = !withTutorial;
    }
    ~Game() {
        world.reset();
        engine::SceneManager::unregisterAll();
        MapCatalog::resetForTesting();
    }
    test::TestWorld& w() { return *world; }

    // Steps frames until `done` holds; the limit is wall-clock time, so a loaded machine only waits
    // longer for the workers instead of failing.
    bool waitFor(const std::function<bool()>& done, double wallSeconds = 120.0) {
        auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            w().step();
        }
        return true;
    }
    static DrivableVehicle* truck() {
        auto trucks = engine::findObjectsOfType<DrivableVehicle>();
        return trucks.empty() ? nullptr : trucks.front();
    }
    bool playing() {
        return WorldMapStore::instance && WorldMapStore::instance->finishedLoad && Player::instance && truck();
    }
    void tap(engine::KeyCode key) {
        w().input().pressKey(key);
        w().step(2);
        w().input().releaseKey(key);
        w().step(2);
    }
};

}  // namespace test
