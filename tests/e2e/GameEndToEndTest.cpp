// The real game on its built-in map, played through the keyboard from a fresh data folder: the start,
// the map loading, getting into the starter truck, driving it with its trailer, and a second start on
// the files the first one left.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/GameScenes.h"
#include "core/persistence/ProfileServices.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "environment/GameClock.h"
#include "environment/player/Player.h"
#include "tests/support/TestWorld.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/UnitCoupler.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapLoadServices.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/terrain/TerrainManager.h"

using engine::KeyCode;
using engine::Vector3;
using engine::Vector3D;

namespace {

// One start of the game on a data folder that outlives it; quitting is the world's end.
struct GameRun {
    std::unique_ptr<test::TestWorld> world;
    test::TestWorld& w;

    explicit GameRun(const std::filesystem::path& data)
        : world(std::make_unique<test::TestWorld>(data, 1.0 / 60.0)), w(*world) {
        ProfileServices::reset();
        MapLoadServices::reset();
        MapCatalog::resetForTesting();
        engine::SceneManager::unregisterAll();
        registerGameScenes();
        engine::SceneManager::loadScene("Main");
    }
    ~GameRun() {
        world.reset();  // the game quits (and saves) with the services it ran on
        engine::SceneManager::unregisterAll();
        ProfileServices::reset();
        MapLoadServices::reset();
        MapCatalog::resetForTesting();
    }

    // Runs frames until `done` holds, for at most `limit` of wall-clock time: the map, the ground and
    // the objects come from worker threads, whose pace against the frames depends on how busy the
    // machine is, so no number of frames is ever enough.
    bool runUntil(const std::function<bool()>& done, std::chrono::seconds limit = std::chrono::seconds(300)) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (!done()) {
            if (std::chrono::steady_clock::now() > end) return false;
            w.step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));  // a moment for the workers
        }
        return true;
    }
    // Runs frames until everything the workers were asked for has arrived and stays so for a few
    // frames: no terrain tile is being read, no object waits for its data or for the frame thread, and
    // no vehicle is held waiting for its ground. From then on the test acts in game time alone. Fails
    // with what is still missing.
    ::testing::AssertionResult runUntilStreamedIn() {
        int calm = 0;
        std::string missing;
        bool in = runUntil([&] {
            missing = stillStreaming();
            calm = missing.empty() ? calm + 1 : 0;
            return calm >= 30;
        });
        if (in) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "still streaming: " << missing;
    }
    static std::string stillStreaming() {
        TerrainManager* terrain = TerrainManager::instance;
        WorldMapStore* store = WorldMapStore::instance;
        if (!terrain || !store) return "no terrain manager or map store";
        std::string missing;
        if (terrain->queuedReads() > 0) missing += "terrain reads queued; ";
        if (store->queuedRequests() > 0) missing += "object reads queued; ";
        if (MainThreadDispatcher::queuedCount() > 0) missing += "frame-thread work queued; ";
        for (auto& [cell, tile] : terrain->loadedTiles)
            if (tile && tile->isLoading) missing += "tile " + std::to_string(cell.x) + ", " + std::to_string(cell.y) + " loading; ";
        for (auto& [id, object] : store->loadedObjects)
            if (object && !object->isLoaded()) missing += "object " + id + " unread; ";
        for (VehicleSet* set : engine::findObjectsOfType<VehicleSet>())
            if (set->holdingForGround()) missing += set->id + " held for ground; ";
        return missing;
    }
    std::string logText() {
        std::string all;
        for (auto& l : w.log().lines()) all += l + "\n";
        return all;
    }
    void tap(KeyCode key) {
        w.input().pressKey(key);
        w.step(2);
        w.input().releaseKey(key);
        w.step(2);
    }

    bool loaded() {
        return WorldMapStore::instance && WorldMapStore::instance->finishedLoad && Player::instance &&
               truck() != nullptr;
    }
    static DrivableVehicle* truck() {
        auto trucks = engine::findObjectsOfType<DrivableVehicle>();
        return trucks.empty() ? nullptr : trucks.front();
    }
    static Vector3D mapPosition(engine::Component* c) { return MapOrigin::localToWorld(c->transform()->position()); }
};

double flatDistance(Vector3D a, Vector3D b) {
    double dx = a.x - b.x, dz = a.z - b.z;
    return std::sqrt(dx * dx + dz * dz);
}

}  // namespace

TEST(GameEndToEndTest, DriveTheStarterTruckThenStartAgainWhereItStopped) {
    test::TempDir data;
    Vector3D truckEnd, trailerEnd;
    double clockEnd = 0.0;
    {
        GameRun run(data.path());
        ASSERT_TRUE(run.runUntil([&] { return run.loaded(); })) << "the map and the starter truck are there";
        for (const char* text : {"Loading Objects", "Loading Terrains", "Finish Load"})
            EXPECT_TRUE(run.w.logContains(text)) << text;
        ASSERT_TRUE(run.runUntilStreamedIn()) << "the ground and the objects around the start stream in\n" << run.logText();
        EXPECT_FALSE(run.w.logContains("[error]"));
        run.w.stepSeconds(3.0);  // everything settles on the ground

        DrivableVehicle* truck = GameRun::truck();
        ASSERT_NE(truck, nullptr);
        UnitCoupler* coupler = truck->coupler();
        ASSERT_NE(coupler, nullptr);
        VehicleUnit* trailer = coupler->coupledTrailer();
        ASSERT_NE(trailer, nullptr) << "the starter combination comes out coupled";
        EXPECT_TRUE(run.w.logContains("Connect Tractor4x2 - Semitrailer3Axle"));

        // On foot at the truck's door: the door button gets in.
        Player* player = Player::instance;
        ASSERT_TRUE(truck->exitPos.get());
        player->teleport(truck->exitPos.get(), Vector3::zero());
        run.w.step(5);
        run.tap(KeyCode::F);
        ASSERT_EQ(DrivableVehicle::actual, truck) << "the player sits in the truck";

        // Engine on, parking brake off, full throttle for ten seconds.
        run.tap(KeyCode::I);
        run.w.stepSeconds(1.0);
        run.tap(KeyCode::Space);
        Vector3D truckStart = GameRun::mapPosition(truck);
        Vector3D trailerStart = GameRun::mapPosition(trailer);
        float fuelStart = truck->getFuel();
        run.w.input().pressKey(KeyCode::W);
        run.w.stepSeconds(10.0);
        run.w.input().releaseKey(KeyCode::W);
        truckEnd = GameRun::mapPosition(truck);
        trailerEnd = GameRun::mapPosition(trailer);
        EXPECT_GT(flatDistance(truckStart, truckEnd), 50.0) << "ten seconds at full throttle";
        EXPECT_GT(flatDistance(trailerStart, trailerEnd), 45.0) << "the trailer came along";
        EXPECT_EQ(coupler->coupledTrailer(), trailer);
        EXPECT_LT(truck->getFuel(), fuelStart) << "driving burns fuel";

        // Stop and park, so the second start finds it where it was left.
        run.w.input().pressKey(KeyCode::S);
        run.w.stepSeconds(6.0);
        run.w.input().releaseKey(KeyCode::S);
        run.tap(KeyCode::Space);
        run.w.stepSeconds(1.0);
        truckEnd = GameRun::mapPosition(truck);
        trailerEnd = GameRun::mapPosition(trailer);
        ASSERT_NE(GameClock::instance, nullptr);
        clockEnd = GameClock::instance->getTime();
    }  // quitting saves the profile

    GameRun again(data.path());
    ASSERT_TRUE(again.runUntil([&] { return again.loaded(); })) << again.logText();
    // Read at once: game time goes on while the ground streams in, for as many frames as that takes.
    ASSERT_NE(GameClock::instance, nullptr);
    const double clockAgain = GameClock::instance->getTime();
    ASSERT_TRUE(again.runUntilStreamedIn()) << "the ground under the parked truck streams in\n" << again.logText();
    again.w.step(30);
    DrivableVehicle* truck = GameRun::truck();
    ASSERT_NE(truck, nullptr);
    EXPECT_LT(flatDistance(GameRun::mapPosition(truck), truckEnd), 1.0) << "the truck is where it was parked";
    ASSERT_NE(truck->coupler(), nullptr);
    VehicleUnit* trailer = truck->coupler()->coupledTrailer();
    ASSERT_NE(trailer, nullptr) << "and still holds its trailer";
    EXPECT_LT(flatDistance(GameRun::mapPosition(trailer), trailerEnd), 1.0);
    EXPECT_EQ(DrivableVehicle::actual, truck) << "the player sits in it again";
    EXPECT_NEAR(clockAgain, clockEnd, 0.05) << "the clock goes on from where it was";
}
