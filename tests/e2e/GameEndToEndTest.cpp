// The real game on its built-in map, played through the keyboard from a fresh data folder: the start,
// the map loading, getting into the starter truck, driving it with its trailer, and a second start on
// the files the first one left.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "app/GameScenes.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/PendingWork.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/math/Ray.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/input/ScriptedInput.h"
#include "environment/GameClock.h"
#include "environment/player/Player.h"
#include "tests/support/TestWorld.h"
#include "ui/FillBar.h"
#include "ui/MapLoadScreen.h"
#include "engine/ui/Text.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/UnitCoupler.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapLoadHost.h"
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
        MapCatalog::resetForTesting();
        engine::SceneManager::unregisterAll();
        registerGameScenes();
        engine::SceneManager::loadScene("Main");
    }
    ~GameRun() {
        world.reset();  // the game quits (and saves) with the services it ran on
        engine::SceneManager::unregisterAll();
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
        // Only the streaming's own hand-overs: driving AI cars keep the frame thread's queue busy
        // with their obstacle boxes ten times a second, so the whole queue is never calm.
        if (PendingWork::streaming().count() > 0) missing += "streamed data waits for the frame thread; ";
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
        // The drive below measures the truck alone: the AI traffic, which streamed in with the rest,
        // is taken off the road (the spawner returns its cars to their pools) so none crosses its path.
        if (TrafficSpawner* traffic = TrafficSpawner::instance) traffic->setEnabled(false);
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

// The map-load screen's bar shows how far the texts say the load is: it moves while the map
// loads, never runs backwards, and is full when the text says "Finish".
TEST(GameEndToEndTest, TheLoadingBarFollowsTheMapLoadTextsAndIsFullAtFinish) {
    test::TempDir data;
    GameRun run(data.path());
    ASSERT_TRUE(run.runUntil([] { return MapLoadScreen::instance && MapLoadScreen::instance->isLoading(); }));
    MapLoadScreen* screen = MapLoadScreen::instance;
    struct Seen {
        std::string text;
        float bar;
    };
    std::vector<Seen> seen;
    while (screen->isLoading() && seen.size() < 20000) {
        seen.push_back({screen->progressText->text(), screen->bar->value()});
        run.w.step();
    }
    ASSERT_FALSE(screen->isLoading());
    ASSERT_GE(seen.size(), 3u);
    bool sawFinish = false, sawTerrains = false;
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(seen[i].text);
        if (i > 0) {
            EXPECT_GE(seen[i].bar, seen[i - 1].bar) << "the bar never runs backwards";
        }
        float said = MapLoadScreen::progressOf(seen[i].text);
        if (said >= 0.0f) {
            EXPECT_GE(seen[i].bar, said);
        }
        if (seen[i].text == "Finish") {
            sawFinish = true;
            EXPECT_FLOAT_EQ(seen[i].bar, 1.0f);
        }
        if (seen[i].text.rfind("Loading Terrains", 0) == 0) {
            sawTerrains = true;
            EXPECT_GE(seen[i].bar, 0.8f);
        }
    }
    EXPECT_TRUE(sawFinish);
    EXPECT_TRUE(sawTerrains);
    EXPECT_FLOAT_EQ(screen->bar->value(), 1.0f);
}

// What a new player meets: the start faces the starter truck's door side; walking straight on reaches
// the door and one press of the door button gets in (from the far side of the cab as well). The orbit
// view shows the truck from outside its combination, and the cab view looks out through glass, not
// at the inside of a panel.
TEST(GameEndToEndTest, ANewPlayerWalksUpGetsInAndSeesTheTruckFromBothViews) {
    test::TempDir data;
    GameRun run(data.path());
    ASSERT_TRUE(run.runUntil([&] { return run.loaded(); }));
    ASSERT_TRUE(run.runUntilStreamedIn());
    DrivableVehicle* truck = GameRun::truck();
    Player* player = Player::instance;
    ASSERT_TRUE(truck && player && truck->doorPos);
    auto toDoor = [&] { return Vector3::distance(truck->doorPos->position(), player->transform()->position()); };
    Vector3 look = truck->doorPos->position() - player->transform()->position();
    EXPECT_GT(Vector3::dot(player->transform()->forward(), Vector3(look.x, 0, look.z).normalized()), 0.95f)
        << "the start looks at the door";
    run.w.input().pressKey(KeyCode::W);
    EXPECT_TRUE(run.runUntil([&] { return toDoor() < player->enterDistance - 0.5f; })) << "walking straight on";
    run.w.input().releaseKey(KeyCode::W);
    run.tap(KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck) << "one press of the door button gets in";

    // The orbit view, as entering leaves it.
    run.w.step(10);
    engine::Camera* cam = engine::Camera::main();
    ASSERT_NE(cam, nullptr);
    Vector3 eye = cam->transform()->position();
    engine::PhysicsWorld* physics = engine::PhysicsWorld::find();
    ASSERT_NE(physics, nullptr);
    EXPECT_FALSE(physics->checkSphere(eye, 0.2f, ~0, engine::QueryTriggerInteraction::Ignore)) << "the camera is inside something";
    Vector3 cab = truck->transform()->transformPoint({0, 3.0f, 2.25f});
    Vector3 vp = cam->worldToViewportPoint(cab);
    EXPECT_GT(vp.z, 0.0f);
    EXPECT_TRUE(vp.x > 0.05f && vp.x < 0.95f && vp.y > 0.05f && vp.y < 0.95f) << vp.x << ", " << vp.y;
    engine::RaycastHit hit;
    Vector3 toCab = cab - eye;
    ASSERT_TRUE(physics->raycast(eye, toCab.normalized(), hit, toCab.magnitude() + 1.0f, ~0, engine::QueryTriggerInteraction::Ignore));
    ASSERT_TRUE(hit.collider);
    EXPECT_EQ(hit.collider->gameObject()->getComponentInParent<VehicleUnit>(true), truck) << "the tractor's cab is seen, not hidden";

    // The cab view: what the view looks along within the first metres of the truck is glass.
    run.tap(KeyCode::C);
    run.w.step(5);
    eye = cam->transform()->position();
    engine::Ray ahead(eye, cam->transform()->forward());
    int seenThrough = 0;
    for (auto* r : truck->getComponentsInChildren<engine::Renderer>()) {
        float d = 0.0f;
        if (!r->enabled() || !r->bounds().intersectRay(ahead, d) || d > 3.0f) continue;
        if (r->bounds().contains(eye)) continue;  // the cab shell around the seat, seen from inside
        SCOPED_TRACE(r->gameObject()->name());
        auto m = r->material();
        ASSERT_TRUE(m);
        EXPECT_GE(m->renderQueue(), 3000) << "an opaque panel in front of the driver's eyes";
        ++seenThrough;
    }
    EXPECT_GE(seenThrough, 1) << "the windscreen";

    // Out again, and at the other side of the cab: the door button answers there too.
    run.tap(KeyCode::Return);
    ASSERT_EQ(DrivableVehicle::actual, nullptr);
    run.w.step(5);
    Vector3 door = truck->transform()->inverseTransformPoint(truck->doorPos->position());
    Vector3 far = truck->transform()->transformPoint({-door.x - 0.8f, door.y, door.z});
    player->transform()->setPosition(far + Vector3(0, 0.5f, 0));
    run.w.step(30);
    run.tap(KeyCode::F);
    EXPECT_EQ(DrivableVehicle::actual, truck) << "from the far side of the cab";
}
