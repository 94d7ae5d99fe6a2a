#include <gtest/gtest.h>

#include <thread>

#include "core/persistence/ProfileHost.h"
#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "engine/io/FileSystem.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Mesh.h"
#include "roads/NavGraph.h"
#include "tests/world/streaming/ObjectTestWorld.h"
#include "ui/MapLoadScreen.h"
#include "world/mapfile/MapLoadRunner.h"
#include "world/mapfile/MapLoadHost.h"

using namespace engine;

namespace {

std::vector<std::string> progressTexts(WorldMapStore& store) {
    std::vector<std::string> out;
    auto routine = store.openMapProgress();
    while (routine.next()) out.push_back(routine.value());
    return out;
}

// The map file's lock as another thread sees it.
bool lockedElsewhere(MapFile& file) {
    bool got = false;
    std::thread t([&] {
        got = file.lock().try_lock();
        if (got) file.lock().unlock();
    });
    t.join();
    return !got;
}

std::vector<test::PlacedSpec> boxes(int n) {
    std::vector<test::PlacedSpec> out;
    for (int i = 0; i < n; ++i) out.push_back({"box" + std::to_string(i), "TestBox", {float(i) * 3.0f, 0, 0}});
    return out;
}

}  // namespace

// The routine yields one text per step; record reading is cut into slices by the load clock.
// The screens a failed load is reported to: what they were shown and whether the menu came back.
struct ReportedFailure : MapLoadHost {
    std::string* shown = nullptr;
    bool* backToMenu = nullptr;
    void showLoadError(const std::string& message, std::function<void()> closed) override {
        *shown = message;
        closed();
    }
    void returnToMenu() override { *backToMenu = true; }
    void showToast(const std::string&, float) override {}
};

TEST(MapLoadingTest, ProgressTextsStepByStep) {
    const std::vector<std::string> head = {"Start Loading", "Loading Free Blocks"};
    const std::vector<std::string> tail = {"Loading Terrains", "Loading Camera", "Building GPS", "Finish"};
    struct Case {
        const char* name;
        int records;
        std::int64_t clockStep;  // ms the clock moves per reading
        std::vector<std::string> middle;
    };
    const Case cases[] = {
        {"no records", 0, 0, {}},
        {"one record", 1, 0, {"Loading Object 0 (0 %)"}},
        {"three in one slice", 3, 100, {"Loading Object 0 (0 %)"}},
        {"a record per slice", 3, 500, {"Loading Object 0 (0 %)", "Loading Object 1 (33 %)", "Loading Object 2 (66 %)"}},
        {"two per slice", 5, 300, {"Loading Object 0 (0 %)", "Loading Object 2 (40 %)", "Loading Object 4 (80 %)"}},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        test::makeMap(dir.path(), boxes(c.records));
        test::ObjectWorld world(dir.path(), {false, false, false});
        std::int64_t now = 0;
        world.store->loadClock = [&] { return now += c.clockStep; };
        std::vector<std::string> expected = head;
        expected.insert(expected.end(), c.middle.begin(), c.middle.end());
        expected.insert(expected.end(), tail.begin(), tail.end());
        EXPECT_EQ(progressTexts(*world.store), expected) << c.name;
        EXPECT_TRUE(world.store->finishedLoad) << c.name;
        EXPECT_EQ(world.store->preObjects.size(), std::size_t(c.records)) << c.name;
        EXPECT_TRUE(world.w.logContains("Loading Objects " + std::to_string(c.records))) << c.name;
        EXPECT_FALSE(lockedElsewhere(*world.store->file)) << c.name;
    }
}

TEST(MapLoadingTest, NeverSavedMapSkipsToTheGpsStepAndFinishesOnlyAfterTheLastText) {
    test::TempDir dir;
    MapFile::writeEmptyMap(dir / "map.dat");
    test::ObjectWorld world(dir.path(), {false, false, false});
    auto routine = world.store->openMapProgress();
    std::vector<std::string> texts;
    while (routine.next()) {
        texts.push_back(routine.value());
        EXPECT_FALSE(world.store->finishedLoad) << "set by the advance after Finish";
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Start Loading", "Building GPS", "Finish"}));
    EXPECT_TRUE(world.store->finishedLoad);
    EXPECT_TRUE(world.store->preObjects.empty());
}

// Important objects come with the map; the others wait for the streamer.
TEST(MapLoadingTest, ImportantObjectsLoadAtOnceTheOthersWaitInTiles) {
    test::TempDir dir;
    test::makeMap(dir.path(), {{"start", "TestImportant", {5, 1, 5}, 7}, {"box", "TestBox", {9, 0, 9}}, {"odd", "Nowhere", {}}});
    test::ObjectWorld world(dir.path());
    world.streamer->setEnabled(false);  // its loop held: it would take the waiting records
    ASSERT_TRUE(world.store->loadMap());
    ASSERT_TRUE(world.shown("start"));
    WorldObject* start = world.instance("start");
    EXPECT_EQ(start->transform()->position(), Vector3(5, 1, 5));
    auto* option = start->getComponent<test::CountOption>();
    EXPECT_EQ(option->value, 7);
    EXPECT_TRUE(option->applied);
    EXPECT_EQ(world.instance("box"), nullptr);
    EXPECT_TRUE(world.store->streamed().isWaiting(world.store->getRecord("box")));
    // A kind without a template stays a record.
    ASSERT_NE(world.store->getRecord("odd"), nullptr);
    EXPECT_TRUE(world.store->streamed().isWaiting(world.store->getRecord("odd")));
}

// Records of more kinds than the loader keeps at hand, interleaved as a map's usually are: each is
// taken as its own kind says (the important ones come with the map, the others wait).
TEST(MapLoadingTest, InterleavedKindsEachTakeTheirOwnTemplate) {
    constexpr int kinds = 200;
    auto uidOf = [](int k) { return "ManyKind" + std::to_string(k); };
    for (int k = 0; k < kinds; ++k) {
        const bool important = k % 3 == 0;
        for (const char* folder : {"Editor/Final/", "Editor/Objects/"})
            Resources::registerTemplate(std::string(folder) + uidOf(k), [uid = uidOf(k), important]() -> GameObject* {
                GameObject* g = GameObject::createTemplate(uid);
                auto* w = g->addComponent<WorldObject>();
                w->uid = uid;
                w->important = important;
                return g;
            });
    }
    // Ids in file order run through every kind before the first comes again.
    auto idOf = [](int round, int k) { return "r" + std::to_string(round) + "-" + (k < 10 ? "0" : "") + std::to_string(k); };
    std::vector<test::PlacedSpec> placed;
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < kinds; ++k) placed.push_back({idOf(round, k), uidOf(k), {float(k) * 2.0f, 0, float(round) * 2.0f}});
    test::TempDir dir;
    test::makeMap(dir.path(), placed);
    test::ObjectWorld world(dir.path());
    world.streamer->setEnabled(false);  // its loop held: it would take the waiting records
    ASSERT_TRUE(world.store->loadMap());
    for (int round = 0; round < 2; ++round)
        for (int k = 0; k < kinds; ++k) {
            const std::string id = idOf(round, k);
            SCOPED_TRACE(id);
            RecordPtr record = world.store->getRecord(id);
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record->uid, uidOf(k));
            if (k % 3 == 0) {
                ASSERT_NE(world.instance(id), nullptr);
                EXPECT_EQ(world.instance(id)->uid, uidOf(k));
            } else {
                EXPECT_EQ(world.instance(id), nullptr);
                EXPECT_TRUE(world.store->streamed().isWaiting(record));
            }
        }
}

// Dropping the routine while it holds the file lets the block worker read again.
TEST(MapLoadingTest, DisposingTheRoutineReleasesTheFileLock) {
    test::TempDir dir;
    test::makeMap(dir.path(), boxes(1));
    test::ObjectWorld world(dir.path(), {false, false, false});
    ASSERT_TRUE(world.store->loadMap());
    RecordPtr record = world.store->getRecord("box0");
    {
        auto routine = world.store->openMapProgress();
        ASSERT_TRUE(routine.next());
        ASSERT_EQ(routine.value(), "Start Loading");
        EXPECT_TRUE(lockedElsewhere(*world.store->file));
        WorldObject* o = world.store->instantiateFromPre(record, true);
        ASSERT_NE(o, nullptr);
        world.w.step(5);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        EXPECT_FALSE(o->isLoaded()) << "the worker waits for the file";
    }
    EXPECT_TRUE(world.waitFor([&] { return world.shown("box0"); }));
    EXPECT_FALSE(lockedElsewhere(*world.store->file));
}

// A file that cannot be read ends the routine with its message and never counts as loaded; the
// player is told and goes back to the menu instead of an empty world.
TEST(MapLoadingTest, LoadErrorsEndTheRoutineAndAreReportedToThePlayer) {
    test::TempDir dir;
    test::makeMap(dir.path(), boxes(4));
    auto bytes = *FileSystem::readAllBytes(dir / "map.dat");
    struct Case {
        const char* name;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        const char* message;
        std::size_t recordsKept;
    };
    // The main block is written last: its records end 4 bytes (empty terrain section) before the file.
    const Case cases[] = {
        {"newer file", [](auto& b) { b[4] = 9; }, "File version greater app version", 0},
        {"bad signature", [](auto& b) { b[1] = 'X'; }, "Invalid file format", 0},
        // The last record's id claims more bytes than are left.
        {"damaged record", [](auto& b) { b[b.size() - 4 - 77] = 0x7f; }, "", 3},
        {"no file", nullptr, "Cannot open the map file", 0},
    };
    // Both ways into a map report alike: the headless runner and the loading screen.
    for (bool throughScreen : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (throughScreen ? " (screen)" : " (runner)"));
            auto damaged = bytes;
            if (c.damage) {
                c.damage(damaged);
                ASSERT_TRUE(FileSystem::writeAllBytes(dir / "map.dat", damaged));
            } else {
                std::filesystem::remove(dir / "map.dat");
            }
            test::ObjectWorld world(dir.path(), {false, false, false});
            std::string shown;
            bool backToMenu = false;
            MapLoadFailure::lastError() = "earlier";
            auto& screens = test::installHost<MapLoadHost, ReportedFailure>();
            screens.shown = &shown;
            screens.backToMenu = &backToMenu;
            std::function<bool()> done;
            if (throughScreen) {
                auto* screen = world.w.create("MapLoad")->addComponent<MapLoadScreen>();
                screen->showMapLoad();
                done = [screen] { return !screen->isLoading(); };
            } else {
                auto* runner = MapLoadRunner::begin();
                done = [runner] { return runner->done; };
            }
            EXPECT_TRUE(world.waitFor(done));
            EXPECT_FALSE(world.store->finishedLoad);
            if (c.damage) {
                EXPECT_FALSE(lockedElsewhere(*world.store->file));
                EXPECT_FALSE(world.store->file->isOpen()) << "a half-read map is never saved";
            }
            EXPECT_EQ(world.store->preObjects.size(), c.recordsKept);
            EXPECT_FALSE(shown.empty());
            if (*c.message) {
                EXPECT_EQ(shown, c.message);
            }
            EXPECT_EQ(MapLoadFailure::lastError(), shown);
            EXPECT_TRUE(backToMenu);
            EXPECT_FALSE(world.w.logContains("Finish Load"));
        }
    }
}

TEST(MapLoadingTest, AGoodLoadThroughTheRunnerFinishesAndClearsTheLastError) {
    test::TempDir dir;
    test::makeMap(dir.path(), boxes(2));
    test::ObjectWorld world(dir.path());
    MapLoadFailure::lastError() = "earlier";
    auto* runner = MapLoadRunner::begin();
    ASSERT_TRUE(world.waitFor([&] { return runner->done; }));
    EXPECT_EQ(runner->currentText, "Finish");
    EXPECT_TRUE(world.store->finishedLoad);
    EXPECT_TRUE(MapLoadFailure::lastError().empty());
    EXPECT_TRUE(world.w.logContains("Finish Load"));
}

TEST(CellIndexTest, ObjectsInAreaTakesWholeCellsInOrder) {
    test::TempDir dir;
    test::ObjectWorld world(dir.path(), {false, false, false});
    WorldMapStore& s = *world.store;
    auto rec = [&](const char* id, double x, double z) {
        auto r = std::make_shared<EditorPreObject>();
        r->id = id;
        r->pos = {x, 0, z};
        s.fileInCellIndex(r);
        return r;
    };
    rec("a", 10, 10);
    rec("b", 240, 5);  // same cell as a, filed after it
    rec("c", -1, 10);  // cell (-1, 0)
    rec("d", 260, 10);  // cell (1, 0)
    rec("e", 10, 300);  // cell (0, 1)
    RecordPtr f = rec("f", 600, 600);  // cell (2, 2)
    auto ids = [&](Vector3D lo, Vector3D hi) {
        std::string out;
        for (auto& r : s.objectsInArea(lo, hi)) out += r->id;
        return out;
    };
    struct Case {
        Vector3D lo, hi;
        const char* expected;
    };
    const Case cases[] = {
        {{1, 0, 1}, {2, 0, 2}, "ab"},            // both corners in one cell: the whole cell
        {{-10, 0, 0}, {300, 0, 300}, "cabed"},  // x outer, z inner
        {{1000, 0, 1000}, {2000, 0, 2000}, ""},  // nothing there
        {{-1e9, 0, -1e9}, {1e9, 0, 1e9}, "cabedf"},  // a huge area walks the filed cells in the same order
        {{300, 0, 300}, {1, 0, 1}, ""},           // reversed corners
    };
    for (const Case& c : cases) EXPECT_EQ(ids(c.lo, c.hi), c.expected);
    s.preObjects.put(f);
    s.deleteRecord(f);
    EXPECT_EQ(ids({500, 0, 500}, {700, 0, 700}), "") << "a deleted record leaves the index";
}

// Authoring prepares the prebuilt state (every object at once, editor parts gone, the main graphs
// exported); prebuilt mode then takes the objects from that state without reading the file.
TEST(MapLoadingTest, AuthoringFillsThePrebuiltStateThatPrebuiltModeReadsBack) {
    test::TempDir dir;
    test::makeMap(dir.path(), {{"road", "TestRoad", {20, 0, 30}, 3}, {"box", "TestBox", {400, 0, 10}}});
    test::TempDir graphs;
    NavGraph::setAuthoringFolder(graphs.path());
    test::ObjectWorld world(dir.path());
    engine::GameObject* g = world.w.create("Graphs");
    g->setActive(false);
    for (NavGraphKind kind : {NavGraphKind::GPS, NavGraphKind::Road}) {
        auto* graph = engine::GameObject::create("Graph", g->transform())->addComponent<NavGraph>();
        graph->type = kind;
        graph->isMain = true;
        graph->loadFromObjects = true;
    }
    g->setActive(true);
    world.store->authoring = true;
    test::CountingObject::reset();
    std::vector<std::string> texts = progressTexts(*world.store);
    EXPECT_EQ(texts.back(), "Finish");
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Optimizing Objects"), texts.end());
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Building IA"), texts.end());
    // In file order, which is the order the map was made in.
    ASSERT_EQ(world.store->objectsKeys, (std::vector<std::string>{"road", "box"}));
    ASSERT_EQ(world.store->preobjectValues.size(), 2u);
    EXPECT_TRUE(world.store->objectsValues[0]->os.empty()) << "options stripped";
    // Each object's graph piece was read once per graph, on the frame thread (authoring reads inline).
    EXPECT_EQ(test::CountingObject::graphReads.load(), 4);
    EXPECT_TRUE(FileSystem::isFile(graphs / "GPS.bytes"));
    EXPECT_TRUE(FileSystem::isFile(graphs / "Road.bytes"));
    EXPECT_FALSE(NavGraph::graphOfKind(NavGraphKind::GPS)->loadFromObjects.load());
    world.w.step(1);

    world.store->authoring = false;
    test::installHost<AppHost, test::FakeAppHost>().prebuilt = true;
    world.streamer->setEnabled(false);  // its loop held: it would take the waiting record
    ASSERT_TRUE(world.store->loadMap());
    ASSERT_EQ(world.store->loadedObjects.size(), 2u);
    WorldObject* road = world.instance("road");
    ASSERT_NE(road, nullptr);
    EXPECT_TRUE(road->isLoaded());
    EXPECT_FALSE(road->gameObject()->activeSelf()) << "waits for the streamer";
    EXPECT_TRUE(world.store->streamed().isWaiting(world.store->getRecord("road")));
    EXPECT_EQ(world.store->getRecord("box")->pos, Vector3D(400, 0, 10));
    NavGraph::setAuthoringFolder({});
}

// Authoring merges the meshes of the road sections of each 500 m cell into one object, which joins
// the prebuilt state as an object of its own.
TEST(MapLoadingTest, AuthoringMergesRoadMeshesPerCell) {
    test::TempDir dir;
    test::makeMap(dir.path(), {{"r1", "TestRoadMesh", {10, 0, 10}}, {"r2", "TestRoadMesh", {300, 0, 40}},
                               {"r3", "TestRoadMesh", {-10, 0, 10}}});
    test::ObjectWorld world(dir.path());
    world.store->authoring = true;
    ASSERT_TRUE(world.store->loadMap());
    world.w.step(1);
    ASSERT_EQ(world.store->objectsKeys.size(), 5u) << "three roads and two cells";
    for (int i = 0; i < 3; ++i) {
        WorldObject* road = world.store->objectsValues[std::size_t(i)].get();
        ASSERT_NE(road, nullptr);
        EXPECT_TRUE(road->gameObject()->getComponentsInChildren<MeshFilter>(true).empty()) << "its meshes moved out";
    }
    GameObject* cell = GameObject::find("Roads 0_0");
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->transform()->position(), Vector3(250, 0, 250) - world.streamer->transform()->position());
    const Mesh& merged = *cell->getComponent<MeshFilter>()->sharedMesh();
    EXPECT_EQ(merged.vertexCount(), 2 * 24);
    EXPECT_EQ(merged.subMeshCount(), 1) << "one material";
    EXPECT_EQ(merged.triangles(0).size(), 2u * 36u);
    const Bounds b = merged.bounds();
    EXPECT_TRUE(Vector3::distance(b.min(), Vector3(-0.5f - 240, 0, 9.5f - 250)) < 1e-3f);
    EXPECT_TRUE(Vector3::distance(b.max(), Vector3(300.5f - 250, 1, 40.5f - 250)) < 1e-3f);
    EXPECT_NE(GameObject::find("Roads -1_0"), nullptr);
    EXPECT_NE(cell->getComponent<LODGroup>(), nullptr);
    EXPECT_EQ(world.store->preobjectValues[3].id, world.store->objectsKeys[3]);
    EXPECT_TRUE(world.w.logContains("needs the main GPS and road graphs"));
}

// The catalogue's kinds are learnt once: a later open (a new runtime) builds only the kinds its map
// names, and a template registered again (its content changed) is built anew with what it now says.
TEST(TemplateCacheTest, LaterOpensBuildOnlyTheMapsKindsUntilATemplateChanges) {
    test::TempDir dir;
    test::makeMap(dir.path(), {{"a", "CacheKind", {4, 0, 4}}});
    static int kindBuilt = 0, otherBuilt = 0;
    kindBuilt = otherBuilt = 0;
    auto kind = [](bool important) {
        return [important]() -> GameObject* {
            ++kindBuilt;
            GameObject* g = GameObject::createTemplate("CacheKind");
            auto* w = g->addComponent<WorldObject>();
            w->uid = "CacheKind";
            w->important = important;
            return g;
        };
    };
    Resources::registerTemplate("Editor/Final/CacheKind", kind(false));
    Resources::registerTemplate("Editor/Final/CacheOther", []() -> GameObject* {
        ++otherBuilt;
        GameObject* g = GameObject::createTemplate("CacheOther");
        g->addComponent<WorldObject>()->uid = "CacheOther";
        return g;
    });
    // A game scene without the test worlds' registrations, which would count as a change each time.
    struct Open {
        test::TestWorld w;
        WorldMapStore* store = nullptr;
        explicit Open(const std::filesystem::path& folder) {
            GameObject* root = w.create("Root");
            root->setActive(false);
            root->addComponent<MainThreadDispatcher>();
            root->addComponent<EditorSelection>()->isEditor = false;
            store = root->addComponent<WorldMapStore>();
            store->folder = folder;
            root->setActive(true);
            w.step(1);
        }
    };
    {
        Open first(dir.path());
        ASSERT_TRUE(first.store->loadMap());
        EXPECT_EQ(first.store->loadedObjects.count("a"), 0u);  // it waits for the streamer
        EXPECT_EQ(kindBuilt, 1);
        EXPECT_EQ(otherBuilt, 1);  // the first open learns the whole folder
    }
    {
        Open second(dir.path());
        ASSERT_TRUE(second.store->loadMap());
        EXPECT_EQ(second.store->loadedObjects.count("a"), 0u);
        EXPECT_EQ(kindBuilt, 2);   // this runtime's own copy of the kind its map names
        EXPECT_EQ(otherBuilt, 1);  // and nothing else
        EXPECT_EQ(second.store->findTemplate("Nowhere"), nullptr);
        EXPECT_EQ(otherBuilt, 1);
    }
    // The kind's template changes: it now comes with the map.
    Resources::registerTemplate("Editor/Final/CacheKind", kind(true));
    {
        Open third(dir.path());
        ASSERT_TRUE(third.store->loadMap());
        EXPECT_EQ(third.store->loadedObjects.count("a"), 1u);
        EXPECT_EQ(kindBuilt, 3);
        EXPECT_EQ(otherBuilt, 2);  // the folder is learnt again
    }
}
