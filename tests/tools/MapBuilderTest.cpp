#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cmath>
#include <set>
#include <fstream>
#include <functional>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorSelection.h"
#include "engine/io/FileSystem.h"
#include "engine/render/Terrain.h"
#include "roads/NavGraph.h"
#include "tools/mapbuilder/RoadGround.h"
#include "tests/support/GameProcess.h"
#include "tests/support/TestWorld.h"
#include "tools/mapbuilder/MapBuilder.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/WorldObjectStreamer.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

namespace {

// Two by two tiles: a level yard with a house and the starts, a wood beside it, and one object of a
// kind no build has.
constexpr const char* smallLayout = R"({
  "uid": "SmallMap", "name": "Small", "created": "2024-01-01 00:00:00", "seed": 7,
  "tiles": { "from": [0, 0], "to": [1, 1] },
  "ground": { "base": 60, "hills": [ { "wavelength": 300, "amplitude": 25 } ], "rockSlope": 0.5 },
  "flats": [ { "name": "Yard", "centre": [250, 250], "size": [120, 100], "height": 70, "blend": 60, "layer": "Gravel" } ],
  "forests": [ { "centre": [700, 700], "radius": 200, "density": 0.05, "kinds": { "Pine": 0.5, "Birch": 0.5 } } ],
  "objects": [
    { "id": "PlayerStart", "uid": "PlayerStart", "pos": [250, 240] },
    { "id": "VehicleStart", "uid": "VehicleStart", "pos": [260, 240], "yaw": 90 },
    { "id": "YardHouse", "uid": "House", "pos": [230, 270], "yaw": 180 },
    { "id": "YardTree", "uid": "TreePine", "pos": [290, 280] },
    { "id": "Mystery", "uid": "NoSuchKind", "pos": [240, 240] }
  ],
  "rows": [ { "prefix": "YardLamp", "uid": "Lamp", "from": [220, 220], "to": [280, 220], "count": 3 } ]
})";

MapLayout layout() {
    std::string error;
    auto l = MapLayout::parse(smallLayout, error);
    EXPECT_TRUE(l) << error;
    return l ? *l : MapLayout{};
}

struct Built {
    test::TempDir dir;
    MapBuilder::Result result;
    std::vector<std::string> log;
    std::filesystem::path map() const { return dir / "map"; }
    std::filesystem::path graphs() const { return dir / "graphs"; }
};

std::unique_ptr<Built> build(std::optional<std::uint32_t> seed = std::nullopt,
                             const std::function<void(const Built&)>& before = {}) {
    auto b = std::make_unique<Built>();
    LogCapture capture;
    Log::setEcho(false);
    std::filesystem::create_directories(b->map());
    if (before) before(*b);
    MapBuilder::Options o;
    o.contentDir = test::TestWorld::contentDir();
    o.mapFolder = b->map();
    o.graphFolder = b->graphs();
    o.seed = seed;
    b->result = MapBuilder::build(layout(), o);
    b->log = capture.lines();
    return b;
}

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& p) { return FileSystem::readAllBytes(p).value_or(std::vector<std::uint8_t>{}); }

// A played map's world as the game scene makes it: store, terrain, streamer and the main graphs.
struct PlayWorld {
    test::TestWorld w;
    WorldMapStore* store = nullptr;
    TerrainManager* terrain = nullptr;
    std::vector<std::string> progress;

    explicit PlayWorld(const std::filesystem::path& folder) {
        GameObject* root = w.create("World");
        root->setActive(false);
        root->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        root->addComponent<TimeSlicedUpdater>();
        root->addComponent<EditorSelection>()->isEditor = false;
        store = root->addComponent<WorldMapStore>();
        store->folder = folder;
        root->setActive(true);
        terrain = w.create("Terrain")->addComponent<TerrainManager>();
        w.create("WorldObjects")->addComponent<WorldObjectStreamer>();
        GameObject* graphs = w.create("Graphs");
        graphs->setActive(false);
        for (auto [kind, name] : {std::pair{NavGraphKind::Road, "Road"}, {NavGraphKind::Human, "Human"}, {NavGraphKind::GPS, "GPS"}}) {
            auto* g = GameObject::create(std::string(name) + "Graph", graphs->transform())->addComponent<NavGraph>();
            g->type = kind;
            g->isMain = true;
            g->fileSrc = name;
        }
        graphs->setActive(true);
        w.step(1);
    }

    void load() {
        auto routine = store->openMapProgress();
        while (routine.next()) progress.push_back(routine.value());
    }

    // Ground height at a map point once its tile is read (waited for by the wall clock: the terrain
    // worker's pace against the frames depends on how busy the machine is).
    std::optional<float> heightAt(float x, float z) {
        const Vector3 p(x, 0, z);
        terrain->loadAround(p, true);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (std::chrono::steady_clock::now() < end) {
            TerrainTile* tile = terrain->tileAt(terrain->cellOf(p));
            if (tile && !tile->isLoading) break;
            w.step(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return terrain->groundHeight(p);
    }
};

}  // namespace

// One layout and one seed give the same bytes; another seed gives another map.
TEST(MapBuilderTest, SameSeedSameBytes) {
    auto a = build(), b = build(), c = build(8u);
    ASSERT_TRUE(a->result.ok && b->result.ok && c->result.ok);
    const auto mapA = bytesOf(a->map() / "map.dat");
    ASSERT_GT(mapA.size(), 100000u);
    EXPECT_EQ(mapA, bytesOf(b->map() / "map.dat"));
    EXPECT_NE(mapA, bytesOf(c->map() / "map.dat"));
    for (const char* g : {"Road.bytes", "GPS.bytes", "Human.bytes"}) {
        EXPECT_FALSE(bytesOf(a->graphs() / g).empty()) << g;
        EXPECT_EQ(bytesOf(a->graphs() / g), bytesOf(b->graphs() / g)) << g;
    }
    EXPECT_EQ(a->result.tiles, 4);
    EXPECT_EQ(a->result.objects, 7);
    EXPECT_GT(a->result.trees, 100);
}

// A killed build leaves its scratch folder in the temporary directory and "map.dat.tmp..." beside the
// map; the next build removes those of ended processes and nothing else.
TEST(MapBuilderTest, LeftoversOfKilledBuildsAreRemoved) {
    namespace fs = std::filesystem;
    const std::string dead = std::to_string(test::endedProcessId()), alive = std::to_string(::getpid());
    test::TempDir temp;
    const std::string prefix = MapBuilder::scratchPrefix;
    for (const std::string& name : {prefix + dead + "-42", prefix + alive + "-42", prefix + "x-1", prefix + dead})
        fs::create_directories(temp / name / "map");
    std::ofstream(temp / (prefix + dead + "-42") / "map" / "map.dat") << "scratch";
    EXPECT_EQ(MapBuilder::removeStaleScratch(temp.path()), 1);
    EXPECT_FALSE(fs::exists(temp / (prefix + dead + "-42")));
    for (const std::string& name : {prefix + alive + "-42", prefix + "x-1", prefix + dead})
        EXPECT_TRUE(fs::exists(temp / name)) << name;

    fs::path stale, live;
    auto b = build(std::nullopt, [&](const Built& built) {
        stale = built.map() / ("map.dat.tmp" + dead + "-99-0");
        live = built.map() / ("map.dat.tmp" + alive + "-99-0");
        std::ofstream(stale) << "half a map";
        std::ofstream(live) << "another build's map";
    });
    ASSERT_TRUE(b->result.ok);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(live));
}

// The authoring load bakes the ground for the final-map mode: the four hilly tiles of the layout
// become one merged tile that lists all four cells. The bake stays in the builder's scene: the saved
// map keeps its four full tiles (loaded and played in the tests below).
TEST(MapBuilderTest, TheAuthoringLoadBakesTheFinalGround) {
    auto b = build();
    ASSERT_TRUE(b->result.ok);
    EXPECT_EQ(b->result.bakedCells, 4);
    EXPECT_EQ(b->result.bakedTiles, 1);
    bool logged = false;
    for (const std::string& l : b->log) logged = logged || l.find("the final-map bake keeps 1 merged tiles for 4 cells") != std::string::npos;
    EXPECT_TRUE(logged);

    PlayWorld play(b->map());
    play.load();
    ASSERT_TRUE(play.store->finishedLoad) << play.store->loadFailure();
    EXPECT_EQ(play.terrain->map.size(), 4u);
    ASSERT_TRUE(play.heightAt(620.0f, 130.0f));
    TerrainTile* tile = play.terrain->tileAt({1, 0});
    ASSERT_TRUE(tile && tile->data());
    EXPECT_EQ(tile->data()->heightmapResolution(), 129) << "the played tiles are the full ones";
    EXPECT_EQ(tile->data()->size().x, 500.0f);
}

// A kind the build has no template for is left out with one line; the rest of the map is made.
TEST(MapBuilderTest, MissingTemplateSkippedWithOneLine) {
    auto b = build();
    ASSERT_TRUE(b->result.ok);
    EXPECT_EQ(b->result.skipped, 1);
    int lines = 0;
    for (const std::string& l : b->log)
        if (l.find("no template \"NoSuchKind\"") != std::string::npos) ++lines;
    EXPECT_EQ(lines, 1);
    // The catalogue's information file is written for a new folder.
    auto info = FileSystem::readAllText(b->map() / "Info.txt");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->rfind("SmallMap, Small, , ", 0), 0u) << *info;
}

// The built map loads through the game's own store with its progress texts and no error, with the
// placed objects, trees and ground of the layout.
TEST(MapBuilderTest, BuiltMapLoadsAsLaidOut) {
    auto b = build();
    ASSERT_TRUE(b->result.ok);
    const MapLayout l = layout();
    PlayWorld play(b->map());
    play.load();
    EXPECT_TRUE(play.store->finishedLoad) << play.store->loadFailure();
    EXPECT_TRUE(play.store->loadError.empty());
    const std::vector<std::string> expected = {"Start Loading", "Loading Free Blocks", "Loading Object 0 (0 %)",
                                               "Loading Terrains", "Loading Camera", "Building GPS", "Finish"};
    EXPECT_EQ(play.progress, expected);
    EXPECT_EQ(play.w.log().errorCount(), 0);

    for (auto [id, uid] : {std::pair{"PlayerStart", "PlayerStart"}, {"YardHouse", "House"}, {"YardTree", "TreePine"},
                           {"YardLamp2", "Lamp"}, {"VehicleStart", "VehicleStart"}}) {
        RecordPtr r = play.store->getRecord(id);
        ASSERT_TRUE(r) << id;
        EXPECT_EQ(r->uid, uid);
    }
    EXPECT_FALSE(play.store->getRecord("Mystery"));
    // The player start is loaded with the map, on the yard's level.
    WorldObject* start = play.store->findLoadedObject("PlayerStart");
    ASSERT_TRUE(start);
    EXPECT_EQ(start->type, WorldObjectType::PlayerStart);
    const Vector3D at = play.store->getRecord("PlayerStart")->pos;
    EXPECT_NEAR(at.x, 250.0, 1e-3);
    EXPECT_NEAR(at.y, 70.0, 1e-3);
    EXPECT_NEAR(at.z, 240.0, 1e-3);

    // Level inside the flat, the layout's hills elsewhere (within the sample spacing's error).
    EXPECT_EQ(play.terrain->map.size(), 4u);
    for (auto [x, z] : {std::pair{250.0f, 250.0f}, {210.0f, 215.0f}}) {
        auto h = play.heightAt(x, z);
        ASSERT_TRUE(h) << x << ", " << z;
        EXPECT_NEAR(*h, 70.0f, 0.01f);
    }
    for (auto [x, z] : {std::pair{620.0f, 130.0f}, {820.0f, 900.0f}, {130.0f, 760.0f}}) {
        auto h = play.heightAt(x, z);
        ASSERT_TRUE(h) << x << ", " << z;
        EXPECT_NEAR(*h, l.heightAt(x, z), 0.5f) << x << ", " << z;
    }
    // The wood's tile carries trees; the yard's flat has none.
    TerrainTile* wood = play.terrain->tileAt({1, 1});
    ASSERT_TRUE(wood && wood->data());
    EXPECT_GT(wood->data()->treeInstanceCount(), 50);
    TerrainTile* yard = play.terrain->tileAt({0, 0});
    ASSERT_TRUE(yard && yard->data());
    for (const TreeInstance& t : yard->data()->treeInstances()) {
        const float x = t.position.x * 500.0f, z = t.position.z * 500.0f;
        EXPECT_FALSE(l.flatAt(x, z)) << x << ", " << z;
    }
}

// The build made the built-in map: the catalogue's first map opens and loads without an error.
TEST(MapBuilderTest, BuiltInMapIsBuiltAndLoads) {
    MapCatalog::resetForTesting();
    PlayWorld play({});
    play.store->folder.clear();
    auto map = MapCatalog::getInstance().getCurrentMap();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->uid, "DefaultMap");
    ASSERT_TRUE(FileSystem::isFile(map->getFullPath() / "map.dat")) << "the build makes it";
    play.load();
    EXPECT_TRUE(play.store->finishedLoad) << play.store->loadFailure();
    for (const char* id : {"PlayerStart", "VehicleStart", "TownOffice", "DepotWarehouse1", "TownLamp1", "TownCrossing", "DepotJunction",
                           "FarmJunction", "SawmillRoadEnd", "BuildersRoadEnd", "QuarryRoadEnd"})
        EXPECT_TRUE(play.store->getRecord(id)) << id;
    EXPECT_FALSE(play.w.logContains("No built-in graph"));
    MapCatalog::resetForTesting();
}

// The game itself starts on the built-in map headless and finishes loading it without an error.
TEST(MapBuilderTest, TheGamePlaysTheBuiltInMap) {
    test::TempDir data;
    test::GameRun run = test::runGame("--headless --verbose --frames 600 --data " + data.path().string());
    EXPECT_EQ(run.exitCode, 0) << run.output;
    for (const char* text : {"Loading: ", "Loading Objects ", "Loading Terrains 16", "Finish Load"})
        EXPECT_NE(run.output.find(text), std::string::npos) << text << "\n" << run.output;
    for (const char* text : {"No built-in graph", "Map file not found", "could not be loaded", "Invalid file format",
                             "[error] No map"})
        EXPECT_EQ(run.output.find(text), std::string::npos) << text << "\n" << run.output;
}

// Layouts that cannot be built are refused with a reason.
TEST(MapBuilderTest, BadLayoutsRefused) {
    const char* bad[] = {
        "not json",
        R"({"uid": "A", "name": "A", "tiles": {"from": [0, 0], "to": [1, 1]}})",  // no ground
        R"({"uid": "A", "name": "A", "tiles": {"from": [2, 0], "to": [1, 1]}, "ground": {}})",
        R"({"uid": "A", "name": "A", "tiles": {"from": [0, 0], "to": [0, 0]}, "ground": {},
            "objects": [{"id": "x", "uid": "Crate", "pos": [1, 1]}, {"id": "x", "uid": "Crate", "pos": [2, 2]}]})",
        R"({"uid": "A", "name": "A", "created": "yesterday", "tiles": {"from": [0, 0], "to": [0, 0]}, "ground": {}})",
        R"({"uid": "A", "name": "A", "tiles": {"from": [0, 0], "to": [0, 0]}, "ground": {},
            "rows": [{"prefix": "c", "uid": "Crate", "from": [0, 0], "to": [1, 1], "count": 50000000}]})",
    };
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(MapLayout::parse(text, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
    }
}

// The built-in map's shipped road graphs are its roads: lanes that run through the town crossing,
// the two junctions and round the bends, so a vehicle on the town road's eastbound lane can follow
// forward links to the depot, the farm, the quarry and both company sites (each road ends within the
// GPS's reach of the place's gate).
TEST(MapBuilderTest, TheBuiltInRoadGraphsLeadFromTheTownToEveryPlace) {
    test::TestWorld w;
    w.create("Dispatcher")->addComponent<MainThreadDispatcher>();
    for (const char* name : {"Road", "GPS"}) {
        auto bytes = FileSystem::readAllBytes(test::TestWorld::contentDir() / "Graphs" / (std::string(name) + ".bytes"));
        ASSERT_TRUE(bytes) << name;
        GameObject* o = w.create(name);
        o->setActive(false);
        auto* g = o->addComponent<NavGraph>();
        g->data = NavGraph::encodeBase64(*bytes);
        o->setActive(true);
        const auto nodes = g->allNodes();
        EXPECT_GT(nodes.size(), 600u) << name;
        auto nearest = [&](float x, float z) {
            std::shared_ptr<RoadGraphNode> best;
            float bestD = INFINITY;
            for (const auto& n : nodes) {
                const float d = std::hypot(n->position.x - x, n->position.z - z);
                if (d < bestD) {
                    bestD = d;
                    best = n;
                }
            }
            EXPECT_LT(bestD, 3.0f) << name << " " << x << ", " << z;
            return best;
        };
        auto reachable = [&](const std::shared_ptr<RoadGraphNode>& from) {
            std::set<RoadGraphNode*> seen{from.get()};
            std::vector<std::shared_ptr<RoadGraphNode>> open{from};
            while (!open.empty()) {
                auto n = open.back();
                open.pop_back();
                for (RoadNodeRef k : n->forwardLinks)
                    if (auto m = g->getNode(k); m && seen.insert(m.get()).second) open.push_back(m);
            }
            return seen;
        };
        // The eastbound lane of the town road (right of the way it runs: -z).
        const auto seen = reachable(nearest(604, 666));
        EXPECT_TRUE(seen.count(nearest(1235, 573).get()) || seen.count(nearest(1235, 577).get())) << name << ": the depot";
        const struct {
            const char* place;
            float x1, z1, x2, z2;  // the two lanes at the road's end
        } ends[] = {{"the farm", 605, 1433, 605, 1437},
                    {"the quarry", 1500, 1488, 1500, 1492},
                    {"the sawmill", 250, 1746, 254, 1746},
                    {"the builders' yard", 1750, 286, 1754, 286}};
        for (const auto& e : ends)
            EXPECT_TRUE(seen.count(nearest(e.x1, e.z1).get()) || seen.count(nearest(e.x2, e.z2).get())) << name << ": " << e.place;
    }
}

// A road's height profile keeps to the grade over hills and dips, its ends where they are; where the
// ends lie too far apart in height for the grade, the steepest grade left says so.
TEST(RoadGroundTest, AProfileIsEasedToTheGradeWithItsEndsKept) {
    const struct {
        const char* name;
        std::function<float(float)> ground;  // height over the first 1000 m
        bool feasible;
    } cases[] = {
        {"a steep hill", [](float s) { return std::fabs(s - 500.0f) < 40.0f ? 40.0f : 0.0f; }, true},
        {"a deep dip", [](float s) { return std::fabs(s - 300.0f) < 60.0f ? -30.0f : 0.0f; }, true},
        {"a wall at the end", [](float s) { return s > 900.0f ? 120.0f : 0.0f; }, false},
    };
    for (const auto& c : cases) {
        std::vector<Vector3> points;
        for (int i = 0; i <= 500; ++i) points.emplace_back(float(i) * 2.0f, c.ground(float(i) * 2.0f), 7.0f);
        const float first = points.front().y, last = points.back().y;
        const float steepest = RoadGround::level(points);
        EXPECT_FLOAT_EQ(points.front().y, first) << c.name;
        EXPECT_FLOAT_EQ(points.back().y, last) << c.name;
        float worst = 0.0f;
        for (std::size_t i = 1; i < points.size(); ++i) worst = std::max(worst, std::fabs(points[i].y - points[i - 1].y) / 2.0f);
        EXPECT_NEAR(steepest, worst, 1e-4f) << c.name;
        if (c.feasible)
            EXPECT_LE(worst, RoadGround::maxGrade + 1e-4f) << c.name;
        else
            EXPECT_GT(worst, RoadGround::maxGrade) << c.name;
    }
}

// The ground is levelled to the road across its width and eases back to the hills beside it over
// the distance that the difference takes at the side slope, nearer roads winning where two meet.
TEST(RoadGroundTest, TheGroundIsLevelledUnderARoadAndEasesBackBesideIt) {
    Array2D<float> heights(101, 101, 10.0f);  // 2 m samples over 200 m, all at 10 m
    const std::vector<std::vector<Vector3>> road = {{{0, 20, 100}, {200, 20, 100}}};
    RoadGround::settle(heights, {0, 0}, {2, 2}, road);
    auto at = [&](float z) { return heights(int(z / 2.0f), 50); };
    const float band = 10.0f / RoadGround::sideSlope;
    EXPECT_FLOAT_EQ(at(100), 20.0f);
    EXPECT_FLOAT_EQ(at(100 + RoadGround::levelledHalfWidth), 20.0f) << "level across the road and its verges";
    EXPECT_FLOAT_EQ(at(100 - RoadGround::levelledHalfWidth), 20.0f);
    EXPECT_FLOAT_EQ(at(100 + RoadGround::levelledHalfWidth + band + 2.0f), 10.0f) << "the hills beyond the embankment";
    for (float z = 100 + RoadGround::levelledHalfWidth; z < 100 + RoadGround::levelledHalfWidth + band; z += 2.0f)
        EXPECT_GE(at(z), at(z + 2.0f)) << "the embankment falls away steadily at " << z;
    EXPECT_FLOAT_EQ(at(0), 10.0f) << "far off, untouched";
}
