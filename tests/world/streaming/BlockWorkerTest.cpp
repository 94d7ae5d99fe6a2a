#include <gtest/gtest.h>

#include "roads/GpsMapHost.h"
#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "tests/world/streaming/ObjectTestWorld.h"

using namespace engine;

namespace {
using Specs = std::vector<test::PlacedSpec>;

struct Loaded {
    test::TempDir dir;
    std::unique_ptr<test::ObjectWorld> world;

    explicit Loaded(const std::vector<test::PlacedSpec>& objects, test::ObjectWorld::Options o = {false, true, false}) {
        test::makeMap(dir.path(), objects);
        world = std::make_unique<test::ObjectWorld>(dir.path(), o);
        // The block worker alone: the streamer's loop is held before any record is filed, so nothing
        // streams in or out behind the test's back.
        world->streamer->setEnabled(false);
        EXPECT_TRUE(world->store->loadMap());
        test::CountingObject::reset();
    }
    WorldMapStore& store() { return *world->store; }
};
}  // namespace

// A queued object appears switched off, is filled on the block worker and switched on by the frame
// thread, at its stored pose with its options applied.
TEST(BlockWorkerTest, QueuedObjectsAreFilledOnTheWorkerAndActivatedOnTheFrameThread) {
    Loaded m(Specs{{"a", "TestRoad", {30, 2, -40}, 11}, {"b", "TestRoad", {-5, 0, 8}, 12}});
    RecordPtr a = m.store().getRecord("a"), b = m.store().getRecord("b");
    std::unique_lock<MapFile::Lock> hold(m.store().file->lock());  // the worker waits for the file
    WorldObject* oa = m.store().instantiateFromPre(a, true);
    WorldObject* ob = m.store().instantiateFromPre(b, true);  // back to back: one wake serves both
    ASSERT_TRUE(oa && ob);
    EXPECT_FALSE(oa->gameObject()->activeSelf());
    EXPECT_FALSE(oa->isLoaded());
    EXPECT_FALSE(m.store().streamed().isWaiting(a));
    hold.unlock();
    ASSERT_TRUE(m.world->waitFor([&] { return m.world->shown("a") && m.world->shown("b"); }));
    EXPECT_EQ(test::CountingObject::loads.load(), 2);
    EXPECT_EQ(test::CountingObject::readsOffFrameThread.load(), 2);
    EXPECT_EQ(oa->transform()->position(), Vector3(30, 2, -40));
    EXPECT_EQ(oa->transform()->parent(), m.world->streamer->transform()) << "instances move with the streamer";
    EXPECT_EQ(oa->getComponent<test::CountOption>()->value, 11);
    EXPECT_TRUE(ob->getComponent<test::CountOption>()->applied);
    EXPECT_EQ(oa->original.get(), m.store().findTemplate("TestRoad"));
    EXPECT_EQ(m.store().instantiateFromPre(a, true), nullptr) << "one instance per id";
}

TEST(BlockWorkerTest, FindLoadedObjectFillsARecordAtOnce) {
    Loaded m(Specs{{"a", "TestRoad", {1, 2, 3}, 5}});
    EXPECT_EQ(m.store().findLoadedObject(""), nullptr);
    EXPECT_EQ(m.store().findLoadedObject("nobody"), nullptr);
    WorldObject* o = m.store().findLoadedObject("a");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isLoaded());
    EXPECT_TRUE(o->gameObject()->activeSelf());
    EXPECT_EQ(o->getComponent<test::CountOption>()->value, 5);
    EXPECT_FALSE(m.store().streamed().isWaiting(m.store().getRecord("a")));
    EXPECT_EQ(test::CountingObject::readsOffFrameThread.load(), 0);
    EXPECT_EQ(m.store().findLoadedObject("a"), o);
}

TEST(BlockWorkerTest, PlacingReadsTheNewObjectBackThroughItsRecord) {
    Loaded m(Specs{{"a", "TestBox", {}}});
    WorldObject* tpl = m.store().findTemplate("TestRoad");
    WorldObject* o = m.store().placeNewObject(tpl, {10, 0, 20}, Quaternion::euler(0, 90, 0), "new");
    ASSERT_NE(o, nullptr);
    EXPECT_TRUE(o->isLoaded());
    EXPECT_TRUE(o->getComponent<test::CountOption>()->applied);
    EXPECT_TRUE(Vector3::distance(o->getSafeTransform().position, Vector3(10, 0, 20)) < 1e-4f);
    EXPECT_EQ(m.store().getRecord("new")->uid, "TestRoad");
    const std::size_t records = m.store().preObjects.size();
    EXPECT_EQ(m.store().placeNewObject(tpl, {}, Quaternion::identity(), "new"), nullptr);
    EXPECT_EQ(m.store().preObjects.size(), records) << "an id in use adds no record";
    EXPECT_EQ(m.store().placeNewObject(nullptr, {}, Quaternion::identity()), nullptr);
}

TEST(BlockWorkerTest, RemovingInTheEditorSavesFirstInTheGameOnlyDestroys) {
    for (bool editor : {false, true}) {
        Loaded m(Specs{{"a", "TestRoad", {0, 0, 0}, 1}}, {editor, true, false});
        WorldObject* o = m.store().findLoadedObject("a");
        ASSERT_NE(o, nullptr);
        o->getComponent<test::CountOption>()->value = 99;
        m.store().removeObject(o);
        m.world->w.step(1);
        EXPECT_FALSE(m.store().loadedObjects.count("a"));
        EXPECT_TRUE(m.store().streamed().isWaiting(m.store().getRecord("a"))) << editor;
        WorldObject* again = m.store().findLoadedObject("a");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->getComponent<test::CountOption>()->value, editor ? 99 : 1);
    }
}

TEST(BlockWorkerTest, DeletingARecordDestroysItsInstanceAndFreesItsBlock) {
    Loaded m(Specs{{"a", "TestBox", {}}, {"b", "TestBox", {}}}, {true, true, false});
    WorldObject* o = m.store().findLoadedObject("a");
    ASSERT_NE(o, nullptr);
    Ref<WorldObject> ref(o);
    RecordPtr a = m.store().getRecord("a");
    const FileBlock block = a->block;
    m.store().deleteRecord(a);
    m.world->w.step(1);
    EXPECT_FALSE(ref);
    EXPECT_EQ(m.store().getRecord("a"), nullptr);
    EXPECT_FALSE(m.store().loadedObjects.count("a"));
    const auto& free = m.store().file->freeBlocks;
    EXPECT_NE(std::find(free.begin(), free.end(), block), free.end());
    EXPECT_TRUE(m.store().objectsInArea({-1, 0, -1}, {1, 0, 1}).size() == 1) << "b only";
}

// The worker may be reading into a queued instance: removing it waits for the read.
TEST(BlockWorkerTest, RemovingAnObjectWhoseReadIsQueuedWaitsForTheRead) {
    Loaded m(Specs{{"a", "TestRoad", {}}});
    RecordPtr a = m.store().getRecord("a");
    std::unique_lock<MapFile::Lock> hold(m.store().file->lock());  // the worker cannot read yet
    WorldObject* o = m.store().instantiateFromPre(a, true);
    Ref<WorldObject> ref(o);
    m.store().removeObject(o);
    m.world->w.step(2);
    EXPECT_TRUE(ref) << "kept until its read is done";
    EXPECT_TRUE(m.store().streamed().isWaiting(a));
    hold.unlock();
    ASSERT_TRUE(m.world->waitFor([&] { return !ref; }));
    EXPECT_EQ(test::CountingObject::loads.load(), 1);
}

// GPS map blocks that hear what the store reports, from any thread.
struct ReportedGps : GpsMapHost::Null {
    std::function<void(const RecordPtr&)> loaded;
    void markObjectLoaded(Vector2Int, const RecordPtr& record) override { loaded(record); }
};

// Graph and GPS reads of a kind without a template still report, so nothing waits for them.
TEST(BlockWorkerTest, RequestsForAKindWithoutATemplateStillComplete) {
    Loaded m(Specs{{"a", "Nowhere", {}}});
    RecordPtr a = m.store().getRecord("a");
    std::atomic<int> reported{0};
    test::installHost<GpsMapHost, ReportedGps>().loaded = [&](const RecordPtr& r) {
        if (r == a) ++reported;
    };
    m.store().requestBakedLoad(a, {0, 0});  // frame thread
    std::thread worker([&] { m.store().requestBakedLoad(a, {0, 0}); });
    EXPECT_TRUE(m.world->waitFor([&] { return reported == 2; }));
    worker.join();
}

// Destroying the store while the loading routine holds the file stops its worker; requests still in
// the queue are reported so their waiters go on.
TEST(BlockWorkerTest, DestroyingTheStoreStopsItsWorkerAndReportsWhatIsLeft) {
    Loaded m(Specs{{"a", "TestRoad", {}}, {"b", "TestRoad", {}}});
    std::atomic<int> reported{0};
    test::installHost<GpsMapHost, ReportedGps>().loaded = [&](const RecordPtr&) { ++reported; };
    m.store().poolInstance("TestRoad");
    RecordPtr a = m.store().getRecord("a"), b = m.store().getRecord("b");
    auto routine = m.store().openMapProgress();
    ASSERT_TRUE(routine.next());  // holds the file lock
    std::thread worker([&] {
        m.store().requestBakedLoad(a, {0, 0});
        m.store().requestBakedLoad(b, {0, 0});
    });
    worker.join();
    ASSERT_TRUE(m.world->waitFor([&] { return m.store().queuedRequests() <= 1; }));
    engine::destroyImmediate(m.world->root);
    EXPECT_EQ(reported.load(), 2);
    EXPECT_EQ(test::CountingObject::bakedReads.load(), 0);
}
