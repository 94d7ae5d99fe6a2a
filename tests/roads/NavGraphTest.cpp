#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <random>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "roads/NavGraph.h"
#include "roads/TrafficPointRef.h"
#include "tests/roads/GraphFixture.h"
#include "tests/support/TestWorld.h"
#include "tests/world/streaming/ObjectTestWorld.h"
#include "core/runtime/MapOrigin.h"

using namespace engine;

namespace {

using test::node;
using test::graphStream;
using test::CellSpec;
using test::GraphWorld;
using test::NodePtr;

// A small network: cell (0, 0) with slots node, empty, node; cell (-1, 2) with one node that carries
// every field.
std::vector<CellSpec> sampleCells() {
    NodePtr a = node({0, 0}, 0, {1, 2, 3});
    NodePtr c = node({0, 0}, 2, {40, 0, 45});
    NodePtr far = node({-1, 2}, 0, {-10, 5, 110});
    a->links = {c->key, far->key};
    a->forwardLinks = {c->key};
    c->backwardLinks = {a->key};
    c->weldCount = 3;
    far->rightLane = a->key;
    far->straightForward = c->key;
    far->labelled = true;
    far->pathName = "Highway";
    far->trafficPoint = std::make_shared<TrafficPointRef>(far->key, a->key, 12.5f, "Stop");
    return {{{0, 0}, {a, nullptr, c}}, {{-1, 2}, {far}}};
}

void expectSample(NavGraph& g) {
    auto list = g.nodesInCell({0, 0});
    ASSERT_EQ(list->size(), 3u);
    EXPECT_EQ((*list)[1], nullptr) << "an absent slot stays empty";
    g.releaseNodeList(std::move(list));
    NodePtr a = g.getNode({{0, 0}, 0});
    NodePtr c = g.getNode({{0, 0}, 2});
    NodePtr far = g.getNode({{-1, 2}, 0});
    ASSERT_TRUE(a && c && far);
    EXPECT_EQ(a->graph, &g);
    EXPECT_EQ(a->position, Vector3(1, 2, 3));
    EXPECT_EQ(a->links, (std::vector<RoadNodeRef>{c->key, far->key}));
    EXPECT_EQ(*g.copyForwardLinks(*a), (std::vector<RoadNodeRef>{c->key}));
    EXPECT_EQ(c->backwardLinks, (std::vector<RoadNodeRef>{a->key}));
    EXPECT_EQ(c->weldCount, 3);
    EXPECT_EQ(far->rightLane, a->key);
    EXPECT_TRUE(far->leftLane.isInvalid());
    EXPECT_EQ(far->straightForward, c->key);
    EXPECT_TRUE(far->labelled);
    EXPECT_EQ(far->pathName, "Highway");
    ASSERT_NE(far->trafficPoint, nullptr);
    EXPECT_EQ(far->trafficPoint->toNode, a->key);
    EXPECT_EQ(far->trafficPoint->distance, 12.5f);
    EXPECT_EQ(far->trafficPoint->ruleName, "Stop");
    EXPECT_EQ(g.getNode({{0, 0}, 1}), nullptr);
    EXPECT_EQ(g.getNode({{0, 0}, 9}), nullptr);
    EXPECT_EQ(g.getNode(RoadNodeRef::invalid()), nullptr);
    EXPECT_EQ(g.getNode({{7, 7}, 0}), nullptr);
}

}  // namespace

TEST(RoadNodeRefTest, KeysCompareByCellAndIndexAndStoreTenBytes) {
    EXPECT_TRUE(RoadNodeRef::invalid().isInvalid());
    EXPECT_TRUE((RoadNodeRef{{4, -2}, -3}).isInvalid()) << "any negative index, whatever the cell";
    EXPECT_NE(RoadNodeRef::invalid(), (RoadNodeRef{{0, 0}, 0}));
    EXPECT_NE((RoadNodeRef{{1, 2}, 3}), (RoadNodeRef{{2, 1}, 3}));
    EXPECT_NE(std::hash<RoadNodeRef>{}({{1, 2}, 3}), std::hash<RoadNodeRef>{}({{1, 2}, 4}));
    MemoryStream m;
    BinaryWriter w(m);
    RoadNodeRef k{{-70000, 5}, 32767};
    k.save(w);
    ASSERT_EQ(m.bytes().size(), 10u);
    m.seek(0);
    BinaryReader r(m);
    EXPECT_EQ(RoadNodeRef::read(r), k);
    EXPECT_EQ(RoadGraphNode::tagPath(""), "AI/Path");
    EXPECT_EQ(RoadGraphNode::tagPath("Bus"), "AI/Bus");
}

// Nodes come back from a stream in their slots with their keys and lists, and a saved graph reads
// back the same; a cell touched without a stored block is saved as an empty block.
TEST(NavGraphFileTest, NodesSurviveTheFileAndASave) {
    GraphWorld gw;
    NavGraph* g = gw.graph(graphStream(sampleCells()));
    EXPECT_TRUE(g->hasSource());
    expectSample(*g);
    EXPECT_EQ(g->blockReads(), 2);
    g->ensureBlockLoaded({5, 5});
    g->saveGraph();
    EXPECT_FALSE(g->data.empty());
    expectSample(*g);  // reads from the new stream afterwards

    NavGraph* again = gw.graph(*NavGraph::decodeBase64(g->data), "Again");
    expectSample(*again);
    EXPECT_EQ(again->blockReads(), 3) << "(7, 7), looked at before the save, has a block of no slots too";
    auto empty = again->nodesInCell({5, 5});
    EXPECT_TRUE(empty->empty());
    EXPECT_EQ(again->blockReads(), 4);
    again->releaseNodeList(std::move(empty));
    again->ensureBlockLoaded({0, 0});
    again->saveGraph();
    EXPECT_EQ(*NavGraph::decodeBase64(again->data), *NavGraph::decodeBase64(g->data)) << "a save is stable";
}

TEST(NavGraphFileTest, EmptyStreamsEmptyDirectoryEntriesAndBase64) {
    GraphWorld gw;
    NavGraph* none = gw.graph(graphStream({}));
    EXPECT_EQ(none->getNode({{0, 0}, 0}), nullptr);
    NavGraph* emptyCell = gw.graph(graphStream({{{3, 3}, {}}}));
    EXPECT_TRUE(emptyCell->nodesInCell({3, 3})->empty());
    for (std::vector<std::uint8_t> bytes : {std::vector<std::uint8_t>{}, {1}, {1, 2}, {0, 255, 7, 9, 200}})
        EXPECT_EQ(*NavGraph::decodeBase64(NavGraph::encodeBase64(bytes)), bytes);
    EXPECT_FALSE(NavGraph::decodeBase64("abc").has_value());
}

// A damaged block is logged, its cell counts as loaded (nobody waits for it) and the rest reads on.
TEST(NavGraphFileTest, ADamagedBlockIsLoggedAndItsCellStillCompletes) {
    GraphWorld gw;
    auto bytes = graphStream(sampleCells());
    bytes.resize(bytes.size() - 20);  // cuts into the last cell's node
    NavGraph* g = gw.graph(bytes);
    std::thread other([&] { g->ensureBlockLoaded({-1, 2}); });
    g->ensureBlockLoaded({-1, 2});
    other.join();
    EXPECT_TRUE(g->isCellLoaded({-1, 2}));
    EXPECT_EQ(g->getNode({{-1, 2}, 0}), nullptr);
    EXPECT_TRUE(gw.w.logContains("cell -1, 2 block"));
    EXPECT_NE(g->getNode({{0, 0}, 2}), nullptr);

    // A block at the end of all positions: refused, and its log line is worked out safely.
    MemoryStream far;
    BinaryWriter fw(far);
    fw.writeInt32(1), fw.writeInt32(4), fw.writeInt32(4);
    fw.writeInt64(std::numeric_limits<std::int64_t>::max()), fw.writeInt64(2);
    NavGraph* f = gw.graph(far.takeBytes(), "Far");
    f->ensureBlockLoaded({4, 4});
    EXPECT_TRUE(f->isCellLoaded({4, 4}));
    EXPECT_TRUE(gw.w.logContains("cell 4, 4 block"));

    // A directory longer than its stream.
    std::vector<std::uint8_t> lying = {0xff, 0xff, 0, 0};
    NavGraph* h = gw.graph(lying, "Lying");
    EXPECT_EQ(h->getNode({{0, 0}, 0}), nullptr);
    EXPECT_TRUE(gw.w.logContains("is longer than the stream"));
}

// Eight threads touch the same cells in different orders: each block is read once, and every caller
// returns with the cell's nodes in place.
TEST(NavGraphLoadingTest, CellsLoadOnceForManyThreads) {
    GraphWorld gw;
    std::vector<CellSpec> cells;
    for (int x = 0; x < 6; ++x)
        for (int y = 0; y < 6; ++y)
            cells.push_back({{x, y}, {node({x, y}, 0, {x * 50.0f + 1, 0, y * 50.0f + 1}), node({x, y}, 1, {})}});
    NavGraph* g = gw.graph(graphStream(cells));
    std::atomic<int> seen{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            std::vector<Vector2Int> order;
            for (auto& c : cells) order.push_back(c.cell);
            std::shuffle(order.begin(), order.end(), std::mt19937(unsigned(t)));
            for (Vector2Int c : order) {
                auto list = g->nodesInCell(c);
                if (list->size() == 2 && (*list)[0] && (*list)[0]->key.cell == c) ++seen;
                g->releaseNodeList(std::move(list));
            }
        });
    for (auto& t : threads) t.join();
    EXPECT_EQ(seen.load(), 8 * 36);
    EXPECT_EQ(g->blockReads(), 36);
    EXPECT_EQ(g->cellOf({60, 0, -1}), Vector2Int(1, -1));
}

// A graph that loads from placed objects: the first caller of a cell asks the map store for the graph
// pieces of the objects in it (read by the block worker, once each) and every caller waits for the
// last piece; a kind without a template still completes its cell.
TEST(NavGraphLoadingTest, CellsFilledFromPlacedObjectsReleaseEveryWaiter) {
    test::TempDir dir;
    std::vector<test::PlacedSpec> objects;
    for (int i = 0; i < 12; ++i) objects.push_back({"road" + std::to_string(i), "TestRoad", {float(i % 4) * 50 + 10, 0, float(i / 4) * 50 + 10}});
    objects.push_back({"lost", "Nowhere", {160, 0, 160}});
    test::makeMap(dir.path(), objects);
    test::ObjectWorld world(dir.path(), {false, false, false});
    ASSERT_TRUE(world.store->loadMap());
    GameObject* go = world.w.create("RoadGraph");
    go->setActive(false);
    auto* g = go->addComponent<NavGraph>();
    g->type = NavGraphKind::Road;
    g->isMain = true;
    g->loadFromObjects = true;
    go->setActive(true);
    ASSERT_EQ(NavGraph::graphOfKind(NavGraphKind::Road), g);
    test::CountingObject::reset();

    std::atomic<int> done{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < 16; ++k) {
                int i = (k + t * 3) % 16;
                g->ensureBlockLoaded({i % 4, i / 4});
            }
            ++done;
        });
    // The frame thread runs the dispatcher meanwhile (the pool copy is made there) and loads a cell too.
    while (done < 8) {
        world.w.step(1);
        g->ensureBlockLoaded({3, 3});
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(test::CountingObject::graphReads.load(), 12) << "each piece read once";
    EXPECT_EQ(test::CountingObject::readsOffFrameThread.load(), 12) << "by the block worker";
    for (int i = 0; i < 16; ++i) EXPECT_TRUE(g->isCellLoaded({i % 4, i / 4}));
}

// The frame thread itself may be the first to need a cell: its pieces are read at once, without
// waiting for a worker that would need the frame thread.
TEST(NavGraphLoadingTest, TheFrameThreadLoadsAnObjectCellWithoutWaitingOnItself) {
    test::TempDir dir;
    test::makeMap(dir.path(), {{"r", "TestRoad", {5, 0, 5}}});
    test::ObjectWorld world(dir.path(), {false, false, false});
    GameObject* go = world.w.create("Graph");
    go->setActive(false);
    auto* g = go->addComponent<NavGraph>();
    g->type = NavGraphKind::GPS;
    g->isMain = true;
    g->loadFromObjects = true;
    go->setActive(true);
    auto routine = world.store->openMapProgress();
    while (routine.next() && routine.value() != "Building GPS") {
    }
    test::CountingObject::reset();
    // Still inside the loading routine, which holds the map file.
    g->ensureBlockLoaded({0, 0});
    EXPECT_TRUE(g->isCellLoaded({0, 0}));
    EXPECT_EQ(test::CountingObject::graphReads.load(), 1);
}

TEST(NavGraphFileTest, TheBuiltInGraphIsCopiedOnFirstRunAndNeverReplaced) {
    GraphWorld gw;
    const auto builtIn = graphStream(sampleCells());
    Resources::registerAsset<TextAsset>("Graphs/TestBuiltIn",
                                        [builtIn] { return std::make_shared<TextAsset>("TestBuiltIn", builtIn); });
    auto make = [&](const char* file) {
        GameObject* o = gw.w.create("Graph");
        o->setActive(false);
        auto* g = o->addComponent<NavGraph>();
        g->fileSrc = file;
        o->setActive(true);
        return g;
    };
    NavGraph* g = make("TestBuiltIn");
    EXPECT_EQ(*FileSystem::readAllBytes(Paths::persistentDataPath() / "TestBuiltIn.dat"), builtIn);
    expectSample(*g);

    const auto own = graphStream({{{9, 9}, {node({9, 9}, 0, {470, 0, 470})}}});
    Resources::registerAsset<TextAsset>("Graphs/TestKept", [builtIn] { return std::make_shared<TextAsset>("TestKept", builtIn); });
    ASSERT_TRUE(FileSystem::writeAllBytes(Paths::persistentDataPath() / "TestKept.dat", own));
    NavGraph* kept = make("TestKept");
    EXPECT_EQ(*FileSystem::readAllBytes(Paths::persistentDataPath() / "TestKept.dat"), own);
    EXPECT_NE(kept->getNode({{9, 9}, 0}), nullptr);
    EXPECT_EQ(kept->getNode({{0, 0}, 0}), nullptr);

    NavGraph* missing = make("NoSuchGraph");
    EXPECT_EQ(missing->getNode({{0, 0}, 0}), nullptr) << "no file: every cell loads empty";
    NavGraph* climbing = make("../Outside");
    EXPECT_EQ(climbing->getNode({{0, 0}, 0}), nullptr);
    EXPECT_TRUE(gw.w.logContains("leaves the data folder"));
    EXPECT_FALSE(FileSystem::exists(Paths::persistentDataPath().parent_path() / "Outside.dat"));
}

TEST(NavGraphTest, OneMainGraphPerKindWhileItLives) {
    GraphWorld gw;
    auto make = [&](NavGraphKind kind) {
        GameObject* o = gw.w.create("Graph");
        o->setActive(false);
        auto* g = o->addComponent<NavGraph>();
        g->type = kind;
        g->isMain = true;
        o->setActive(true);
        return g;
    };
    NavGraph* first = make(NavGraphKind::Human);
    make(NavGraphKind::Human);
    EXPECT_EQ(NavGraph::graphOfKind(NavGraphKind::Human), first);
    EXPECT_EQ(NavGraph::graphOfKind(NavGraphKind::None), nullptr);
    destroyImmediate(first->gameObject());
    EXPECT_EQ(NavGraph::graphOfKind(NavGraphKind::Human), nullptr) << "a destroyed graph is never handed out";
}

// A graph filled from placed objects stays on the map when the origin moves; another follows its
// own transform.
TEST(NavGraphTest, SceneFramesOfObjectGraphsFollowTheOrigin) {
    GraphWorld gw;
    GameObject* o = gw.w.create("Graph");
    o->transform()->setPosition({10, 0, 20});
    o->setActive(false);
    auto* fromObjects = o->addComponent<NavGraph>();
    fromObjects->loadFromObjects = true;
    GameObject* p = gw.w.create("Other");
    p->transform()->setPosition({10, 0, 20});
    auto* plain = p->addComponent<NavGraph>();
    o->setActive(true);
    MapOrigin::setOffsetProvider([] { return Vector3D(100, 0, 0); });
    EXPECT_EQ(fromObjects->sceneFrame().position, Vector3(-90, 0, 20));
    EXPECT_EQ(plain->sceneFrame().position, Vector3(10, 0, 20));
    MapOrigin::setOffsetProvider(nullptr);
}
