#pragma once
// The steps the game benchmarks share: open the built-in map in the "Main" scene and get the player
// into the starter truck.
#include <cstdio>

#include "app/GameScenes.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "environment/player/Player.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "world/mapfile/WorldMapStore.h"

namespace bench {

// Loads "Main" and runs frames until the map, the player and a vehicle are there (and the traffic
// spawner when asked), a simulated minute at most; false (with a line) when they never came.
inline bool loadBuiltInMap(engine::Runtime& runtime, bool withSpawner) {
    registerGameScenes();
    engine::SceneManager::loadScene("Main");
    auto loaded = [&] {
        return WorldMapStore::instance && WorldMapStore::instance->finishedLoad && Player::instance &&
               !engine::findObjectsOfType<DrivableVehicle>().empty() && (!withSpawner || TrafficSpawner::instance);
    };
    for (int i = 0; i < 60 * 60 && !loaded(); ++i) runtime.runFrame();
    if (!loaded()) std::printf("The built-in map did not load (is the map built? run ninja first)\n");
    return loaded();
}

// To the truck's door, into the cab, engine on, parking brake off; true when the player drives it.
inline bool enterStarterTruck(engine::Runtime& runtime, engine::ScriptedInput& input) {
    DrivableVehicle* truck = engine::findObjectsOfType<DrivableVehicle>().front();
    Player::instance->teleport(truck->exitPos.get(), engine::Vector3::zero());
    auto tap = [&](engine::KeyCode k) {
        input.pressKey(k);
        runtime.runFrame();
        runtime.runFrame();
        input.releaseKey(k);
        runtime.runFrame();
    };
    runtime.runFrame();
    tap(engine::KeyCode::F);
    tap(engine::KeyCode::I);
    for (int i = 0; i < 60; ++i) runtime.runFrame();
    tap(engine::KeyCode::Space);
    return DrivableVehicle::actual == truck;
}

}  // namespace bench
