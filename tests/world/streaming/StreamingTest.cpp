#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "core/persistence/GameSettings.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Shader.h"
#include "tests/world/streaming/ObjectTestWorld.h"
#include "core/runtime/MapOrigin.h"
#include "world/streaming/EmptyBehaviour2.h"

using namespace engine;

namespace {

struct Streamed {
    test::TempDir dir;
    std::vector<test::PlacedSpec> objects;
    std::unique_ptr<test::ObjectWorld> world;

    explicit Streamed(std::vector<test::PlacedSpec> specs) : objects(std::move(specs)) {
        test::makeMap(dir.path(), objects);
        world = std::make_unique<test::ObjectWorld>(dir.path());
    }
    std::set<std::string> shownIds() {
        std::set<std::string> out;
        for (auto& s : objects)
            if (world->shown(s.id)) out.insert(s.id);
        return out;
    }
    // Steps until the shown set equals `expected` and stays so for a few loop passes (at least 50
    // frames and 100 ms, the loop passing every 16 ms).
    bool settlesAt(const std::set<std::string>& expected) {
        int stable = 0;
        auto since = std::chrono::steady_clock::now();
        return world->waitFor([&] {
            if (shownIds() != expected) {
                stable = 0;
                return false;
            }
            if (stable++ == 0) since = std::chrono::steady_clock::now();
            return stable >= 50 && std::chrono::steady_clock::now() - since >= std::chrono::milliseconds(100);
        });
    }
};

volatile double sink = 0;
void keep(double v) { sink = v; }

double horizontal(Vector3 a, Vector3 b) { return std::hypot(double(a.x - b.x), double(a.z - b.z)); }

}  // namespace

// Records within 250 m (over the ground) stream in; instances beyond 250 / 0.9 stream out; between
// the two they keep their state.
TEST(StreamingTest, ObjectsStreamInAndOutAroundAMovingCamera) {
    Streamed s({{"near", "TestBox", {240, 0, 0}},
                {"high", "TestBox", {10, 500, 0}},
                {"far", "TestBox", {0, 0, 260}},
                {"line", "TestBox", {600, 0, 0}}});
    test::ObjectWorld& w = *s.world;
    ASSERT_TRUE(w.store->loadMap());
    ASSERT_TRUE(s.settlesAt({"near", "high"}));
    EXPECT_TRUE(w.w.logContains("Load Objects: (0, 0, 0)")) << "the first frame after loading loads at once";

    // "near" at 270 m stays (270 < 277.8); "line" comes within 250.
    w.camera->transform()->setPosition({-30, 0, 0});
    ASSERT_TRUE(s.settlesAt({"near", "high"}));
    w.camera->transform()->setPosition({360, 0, 0});
    ASSERT_TRUE(s.settlesAt({"near", "line"})) << "high is 350 m away";
    // 280 m: out (252 > 250), and back in its tile.
    w.camera->transform()->setPosition({520, 0, 0});
    ASSERT_TRUE(s.settlesAt({"line"}));
    EXPECT_TRUE(w.store->streamed().isWaiting(w.store->getRecord("near")));
    EXPECT_EQ(w.store->streamed().trackedCount(), 1u);

    // A walk along a path: every step, the set follows the in/out rule from the previous set.
    std::set<std::string> shown = s.shownIds();
    for (float x : {400.0f, 250.0f, 100.0f, -10.0f, 0.0f}) {
        Vector3 cam(x, 3, 20);
        w.camera->transform()->setPosition(cam);
        std::set<std::string> next;
        for (auto& o : s.objects) {
            double d = horizontal(cam, o.pos);
            if (d < 250.0 || (shown.count(o.id) && d <= 250.0 / 0.9)) next.insert(o.id);
        }
        ASSERT_TRUE(s.settlesAt(next)) << "camera at x " << x;
        shown = next;
    }
}

TEST(StreamingTest, WithTheWorldSwitchedOffEverythingStreamsOut) {
    Streamed s({{"a", "TestBox", {10, 0, 0}}, {"b", "TestBox", {0, 0, 10}}, {"c", "TestImportant", {5, 0, 5}}});
    test::ObjectWorld& w = *s.world;
    auto* settings = w.w.create("Settings")->addComponent<GameSettings>();
    ASSERT_TRUE(w.store->loadMap());
    ASSERT_TRUE(s.settlesAt({"a", "b", "c"}));
    settings->setValue("TestWorld", false);
    ASSERT_TRUE(s.settlesAt({"c"})) << "an important object stays in the scene";
    EXPECT_EQ(w.store->streamed().trackedCount(), 0u);
    EXPECT_EQ(w.store->streamed().waitingCount(), 2u);
    w.streamer->loadObjectsAround({0, 0, 0});
    EXPECT_EQ(w.store->streamed().waitingCount(), 2u) << "nothing loads with a negative radius";
}

TEST(StreamingTest, LoadingAroundAPointTakesEveryRecordInRangeOnce) {
    // Two neighbours in one tile, and one just beyond the radius.
    Streamed s({{"a", "TestBox", {3, 0, 3}}, {"b", "TestBox", {4, 0, 4}}, {"c", "TestBox", {251, 0, 0}}});
    test::ObjectWorld& w = *s.world;
    w.streamer->setEnabled(false);  // no loop: only the frame step loads
    ASSERT_TRUE(w.store->loadMap());
    w.streamer->update();  // radius 250, and the first load around the camera
    EXPECT_NE(w.instance("a"), nullptr);
    EXPECT_NE(w.instance("b"), nullptr);
    EXPECT_EQ(w.instance("c"), nullptr);
    EXPECT_TRUE(w.store->streamed().isWaiting(w.store->getRecord("c")));
    EXPECT_EQ(w.store->streamed().waitingCount(), 1u);
}

// The origin follows the camera: every root object and body moves back by the camera's position,
// map positions stay, and the shaders see the offset.
TEST(StreamingTest, TheOriginShiftMovesObjectsAndBodiesButNoMapPosition) {
    Streamed s({{"a", "TestBox", {1100, 0, 30}}});
    test::ObjectWorld& w = *s.world;
    w.streamer->threshold = 1000;
    ASSERT_TRUE(w.store->loadMap());
    w.w.step(1);

    GameObject* crate = w.w.create("Crate");
    crate->transform()->setPosition({1010, 5, 0});
    crate->addComponent<BoxCollider>();
    auto* body = crate->addComponent<Rigidbody>();
    body->setUseGravity(false);
    GameObject* screen = w.w.create("Screen");
    screen->addComponent<EmptyBehaviour2>();
    screen->transform()->setPosition({7, 7, 7});
    GameObject* smoke = w.w.create("Smoke");
    smoke->transform()->setPosition({1000, 0, 0});
    smoke->addComponent<ParticleSystem>();
    w.w.step(2);
    const Vector3D crateMap = MapOrigin::localToWorld(crate->transform()->position());

    w.camera->transform()->setPosition({1001, 2, 0});
    w.w.step(1);  // the frame step shifts
    ASSERT_TRUE(w.w.logContains("Reset Origin"));
    EXPECT_EQ(w.streamer->originOffset(), Vector3D(1001, 2, 0));
    EXPECT_EQ(MapOrigin::offset(), Vector3D(1001, 2, 0));
    EXPECT_LT(w.camera->transform()->position().magnitude(), 1e-3f);
    EXPECT_EQ(crate->transform()->position(), Vector3(9, 3, 0));
    EXPECT_EQ(MapOrigin::localToWorld(crate->transform()->position()), crateMap);
    EXPECT_EQ(screen->transform()->position(), Vector3(7, 7, 7)) << "marked roots stay";
    EXPECT_EQ(smoke->transform()->position(), Vector3(-1, -2, 0));
    w.w.step(3);
    EXPECT_TRUE(Vector3::distance(body->position(), crate->transform()->position()) < 1e-3f)
        << "the body moved with its object, not back to the old place";
    const Vector4 offset = Shader::getGlobalVector("_WorldOffset");
    EXPECT_EQ(Vector3(offset.x, offset.y, offset.z), Vector3(-1001, -2, 0));

    ASSERT_TRUE(s.settlesAt({"a"}));
    WorldObject* a = w.instance("a");
    EXPECT_TRUE(Vector3::distance(a->transform()->position(), Vector3(99, -2, 30)) < 1e-3f);
    EXPECT_TRUE(Vector3::distance(MapOrigin::localToWorld(a->transform()->position()).toVector3(), Vector3(1100, 0, 30)) < 1e-3f);
    EXPECT_TRUE(Vector3::distance(a->getSafeTransform().position, a->transform()->position()) < 1e-3f);
}

// Worker threads convert positions while the frame thread moves the origin; the streamer is the
// map origin only while it lives.
TEST(StreamingTest, ConversionsOnWorkerThreadsSeeWholeOffsets) {
    test::TempDir dir;
    MapFile::writeEmptyMap(dir / "map.dat");
    {
        test::ObjectWorld w(dir.path());
        w.streamer->threshold = 100;
        ASSERT_TRUE(w.store->loadMap());
        std::atomic<bool> stop{false};
        std::atomic<int> torn{0};
        std::thread reader([&] {
            while (!stop) {
                // Every shift moves x by 150 and z by 50: a whole offset keeps z = x / 3.
                Vector3D o = MapOrigin::offset();
                if (std::abs(o.z * 3.0 - o.x) > 1e-6) ++torn;
                keep(MapOrigin::localToWorld({1, 2, 3}).x);
            }
        });
        for (int i = 0; i < 20; ++i) {
            w.camera->transform()->setPosition({150, 0, 50});
            w.w.step(1);
        }
        stop = true;
        reader.join();
        EXPECT_EQ(torn.load(), 0);
        EXPECT_EQ(w.streamer->originOffset(), Vector3D(3000, 0, 1000));
        EXPECT_EQ(MapOrigin::worldToLocal(Vector3D(3010, 0, 1000)), Vector3(10, 0, 0));
    }
    EXPECT_EQ(MapOrigin::offset(), Vector3D());
}
