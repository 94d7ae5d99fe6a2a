// Writes the seed corpora of the fuzz targets: small files made by the game's own writers (and a few
// of the built-in content files), one folder per target.
//   fuzz_make_seeds <corpus folder>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/persistence/ObjectStateStore.h"
#include "core/persistence/ProfileStore.h"
#include "core/persistence/TypedTextStore.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/render/StbWrappers.h"
#include "engine/render/Terrain.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/services/LocalGameServices.h"
#include "fuzz/support/FuzzWorld.h"
#include "roads/NavGraph.h"
#include "roads/RoadGraphNode.h"
#include "vehicles/unit/VehicleUnit.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/MapInfo.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/RoadElement.h"
#include "world/sections/RoadPiece.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTemplate.h"
#include "world/terrain/TerrainTile.h"

namespace fs = std::filesystem;
using engine::BinaryWriter;
using engine::MemoryStream;

namespace {

// Root of the corpus. main sets it before any maker runs, and put joins the target's folder and
// the file name onto it.
fs::path gOut;
// Failures are counted, not thrown, so one seed that cannot be made does not keep the later makers
// from running; main turns the count into the exit status.
int gFailures = 0;

// Creates the target's folder on demand, so a maker needs no set-up of its own. A failed write
// only raises gFailures.
void put(const std::string& target, const std::string& name, std::span<const std::uint8_t> bytes) {
    fs::create_directories(gOut / target);
    if (!engine::FileSystem::writeAllBytes(gOut / target / name, bytes)) ++gFailures;
}
void putText(const std::string& target, const std::string& name, std::string_view text) {
    // Views the characters in place, so the seed is exactly text.size() bytes, with no terminating
    // zero.
    put(target, name, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
}
// The path is relative to the content folder. A file that cannot be read is named on stderr and
// counted, and no seed is put for it.
void copyContent(const std::string& target, const std::string& name, const fs::path& file) {
    auto bytes = engine::FileSystem::readAllBytes(test::TestWorld::contentDir() / file);
    if (!bytes) {
        std::fprintf(stderr, "missing content file %s\n", file.c_str());
        ++gFailures;
        return;
    }
    put(target, name, *bytes);
}

// Goes once through each of eight typed setters, so the one stream holds records of different
// value types. profiles() uses it for three seeds.
std::vector<std::uint8_t> profileStream() {
    ProfileStore p;
    p.setInt("Money", 125000);
    p.setFloat("Fuel", 0.75f);
    p.setBool("Tutorial", true);
    p.setString("Map", "Default");
    p.setLong("PlayedSeconds", 3600);
    p.setVector3("Truck_0_pos", {12.5f, 3.0f, -40.0f});
    p.setQuaternion("Truck_0_rot", {0.0f, 0.7071f, 0.0f, 0.7071f});
    p.setBytes("Truck_0_data", {0, 0, 0, 0, 1, 0, 0, 0});
    MemoryStream m;
    BinaryWriter w(m);
    p.save(w);
    return m.takeBytes();
}

void profiles() {
    std::vector<std::uint8_t> records = profileStream();
    // The same records go out encrypted and plain because the profile target reads whatever does
    // not decrypt as a plain stream; the two seeds start it on both paths.
    put("profile", "ProfileCrypt.dat", ProfileStore::encryptBytes(records));
    put("profile", "Profile.dat", records);
    engine::SnapshotMetadata meta;
    meta.name = "Data";
    meta.description = "Level 3, 1 h played";
    meta.totalPlayedSeconds = 3600.0;
    meta.lastModifiedMs = 1735689600000;
    put("cloud_snapshot", "Data.snapshot", engine::LocalGameServices::encodeSnapshotFile(meta, records));
}

void settings() {
    copyContent("settings", "DefaultSettings.txt", "Settings/DefaultSettings.txt");
    std::string text;
    for (auto [key, value] : std::vector<std::pair<const char*, PropertyValue>>{
             {"QualityLevel", std::int32_t(2)}, {"Volume", 0.8f}, {"Mirror", true}, {"Name", std::string("Driver: one")}}) {
        // formatLine gives nothing for a key or value that no line can hold; such an entry is left
        // out of the text and not counted as a failure.
        if (auto line = TypedTextStore::formatLine(key, value)) text += *line + "\n";
    }
    putText("settings", "Settings.txt", text);
}

void infos() {
    MapInfo info;
    info.uid = "1700000000";
    // The comma and the backslash make infoText escape the name: fields are separated by commas,
    // so a bare one would split the name in two.
    info.name = "Hills, part 2 \\ east";
    info.extraText = "made in the editor";
    info.created = *MapInfo::parseDate("2024-05-06 07:08:09");
    putText("map_info", "Info.txt", info.infoText());
    // Written by hand, not by infoText: the date has slashes and a 12-hour clock, so the reader
    // gets a second date form.
    putText("map_info", "Info-us.txt", "1, A, x, 5/6/2024 7:08:09 PM");
}

void images() {
    auto t = engine::Texture2D::create(8, 4, engine::TextureFormat::RGBA32, false);
    // Dividing by width - 1 and height - 1 makes the gradient reach both ends: pixel (0, 0) has
    // red 0 and green 0, pixel (7, 3) has red 1 and green 1.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) t->setPixel(x, y, engine::Color(float(x) / 7.0f, float(y) / 3.0f, 0.5f, 1.0f));
    put("skin_image", "skin.png", t->encodeToPNG());
    put("skin_image", "skin.jpg", engine::stb::encodeJpegRgba8(t->bytes().data(), 8, 4, 90));
}

void vehicleData() {
    engine::GameObject* g = fuzz::world().create("Unit");
    // The state store goes on before the unit, as in the vehicle_data target, and is filled before
    // unit->save writes the block.
    auto* state = g->addComponent<ObjectStateStore>();
    auto* unit = g->addComponent<VehicleUnit>();
    state->setFloat("Fuel", 0.6f);
    state->setInt("Gear", 3);
    state->setBool("Lights", true);
    state->setString("Plate", "OH-1234");
    MemoryStream m;
    BinaryWriter w(m);
    unit->save(w);
    put("vehicle_data", "Truck_0_data", m.takeBytes());
    engine::destroy(g);
    // A frame has to run for the destroyed unit to be gone before the next maker starts.
    fuzz::world().step(1);
}

void graphs() {
    // Copied as raw bytes: the nav_graph target does the base64 encoding itself.
    for (const char* name : {"Road", "GPS"}) copyContent("nav_graph", std::string(name) + ".bytes", fs::path("Graphs") / (std::string(name) + ".bytes"));
}

void languages() {
    // The seed keeps the content file's name: "pt" copies Languages/Language_pt.xml to
    // language/Language_pt.xml.
    for (const char* code : {"en", "pt"})
        copyContent("language", std::string("Language_") + code + ".xml", fs::path("Languages") / (std::string("Language_") + code + ".xml"));
}

// An editor map of two records and one small terrain tile, saved by the store: the map file, and
// the tile block it holds.
void mapAndTile() {
    test::TestWorld& w = fuzz::world();
    const fs::path folder = w.dataDir() / "SeedMap";
    fs::create_directories(folder);
    // The empty map must be on disk before loadMap, which opens the file in the store's folder.
    MapFile::writeEmptyMap(folder / WorldMapStore::mapFileName);
    engine::GameObject* root = w.create("Map");
    root->addComponent<MainThreadDispatcher>();
    root->addComponent<EditorSelection>()->isEditor = true;
    auto* store = root->addComponent<WorldMapStore>();
    store->folder = folder;
    TerrainManager* terrain = fuzz::addSmallTerrain();
    auto* camera = w.create("EditorCamera")->addComponent<EditorCamera>();
    w.step(1);
    if (!store->loadMap()) {
        ++gFailures;
        return;
    }
    for (const char* id : {"A", "B"}) {
        EditorPreObject& r = store->preObjects[id];
        r.id = id;
        r.uid = std::string("Kind") + id;
        r.pos = {1.5, 2.25, -3.0};
        r.bounds = engine::Bounds({1, 2, 3}, {4, 5, 6});
        auto bw = store->beginBlockRewrite(r.block);
        bw->writer.writeBytes(std::vector<std::uint8_t>{1, 2, 3, 4});
        // The block that writeBlock returns is kept in the record, so the map saved below refers
        // to the four bytes just written.
        r.block = store->writeBlock(*bw);
    }
    TerrainTile* tile = terrain->ensureTile({1, -1});
    engine::Array2D<float> h = tile->data()->getHeights(0, 0, 9, 9);
    // The tile has 9 height samples a side, so indices run from 0 to 8 and (4, 7) is inside. The
    // change reaches the tile only through setHeights, since h is a separate array.
    h(4, 7) = 0.75f;
    tile->data()->setHeights(0, 0, h);
    tile->addTree(0.5f, 0.25f, 1, 1.1f);
    tile->dirtData = true;
    camera->transform()->setPosition({10, 5, 20});
    if (!store->save()) {
        ++gFailures;
        return;
    }
    for (auto [file, name] : {std::pair{folder / WorldMapStore::mapFileName, "map.dat"}, std::pair{folder / "empty.dat", "empty.dat"}}) {
        // The empty map is made here, just before it is read back. Comparing with a std::string
        // compares the characters; two plain literals would compare as pointers.
        if (name == std::string("empty.dat")) MapFile::writeEmptyMap(file);
        auto bytes = engine::FileSystem::readAllBytes(file);
        if (bytes) put("map_file", name, *bytes);
        else ++gFailures;
    }
    BlockWriter block;
    // Writes the tile's block alone, without the map file around it, which is the form the
    // terrain_tile target reads. It has to happen before the terrain is destroyed.
    tile->writeBlock(block.writer, 1);
    put("terrain_tile", "tile-9x9", block.stream.bytes());
    engine::destroy(root);
    // The terrain and the camera are objects of their own, not parts of root, so each is destroyed
    // separately.
    engine::destroy(terrain->gameObject());
    engine::destroy(camera->gameObject());
    w.step(1);
}

// The built-in crossing's lane texts, as its graphs read them.
void graphSources() {
    engine::Resources::load<engine::GameObject>("Editor/Final/RoadCrossing");
    for (const char* kind : {"Road", "Human"}) {
        auto text = engine::Resources::load<engine::TextAsset>(std::string("World/Roads/Crossing") + kind);
        if (!text) {
            ++gFailures;
            // A missing text is counted and passed over, so the other kind still gets its seed.
            continue;
        }
        putText("graph_source", std::string("crossing-") + kind + ".txt", text->text());
    }
    // Three vertices are the fewest the graph_source target builds from; with two it returns
    // early. The lines count vertices from 1, so "l 2 3" joins the second to the last.
    putText("graph_source", "chain.txt", "v 0 0 0\nv 10 0 0\nv 20 0 5\nl 1 2\nl 2 3\n");
}

// A road laid between two free nodes of the built-in content, as the editor lays it, and its record
// as the map store saves it; one seed for each of the three readers (first byte).
void roadRecords() {
    test::TestWorld& w = fuzz::world();
    const fs::path folder = w.dataDir() / "RoadSeedMap";
    fs::create_directories(folder);
    MapFile::writeEmptyMap(folder / WorldMapStore::mapFileName);
    engine::GameObject* root = w.create("RoadMap");
    // Inactive while the components are added, so they wake together, with the editor flag and the
    // store's folder already set.
    root->setActive(false);
    root->addComponent<MainThreadDispatcher>();
    root->addComponent<TimeSlicedUpdater>();
    root->addComponent<EditorSelection>()->isEditor = true;
    auto* store = root->addComponent<WorldMapStore>();
    store->folder = folder;
    root->setActive(true);
    w.step(1);
    if (!store->loadMap()) {
        ++gFailures;
        engine::destroy(root);
        return;
    }
    WorldObject* nodeTpl = store->findTemplate("RoadNode");
    RoadPiece* ends[2] = {};
    // Without a node template the loop does not run and both ends stay null, which the check below
    // reports as a road that could not be laid.
    for (int i = 0; i < 2 && nodeTpl; ++i) {
        // The nodes land at (0, 0, 0) and (40, 0, 12); the road is then placed at their midpoint,
        // (20, 0, 6).
        WorldObject* o = store->placeNewObject(nodeTpl, {float(i) * 40.0f, 0.0f, float(i) * 12.0f},
                                               engine::Quaternion::identity(), i ? "NodeB" : "NodeA");
        ends[i] = o ? dynamic_cast<RoadPiece*>(o->findElement("Piece")) : nullptr;
    }
    WorldObject* roadTpl = ends[0] ? ends[0]->getRoadTemplate() : nullptr;
    auto* road = roadTpl ? dynamic_cast<RoadElement*>(store->placeNewObject(roadTpl, {20, 0, 6}, engine::Quaternion::identity(), "Road1")) : nullptr;
    // A null ends[0] already leaves road null, as the road's template comes from that piece, so
    // only ends[1] needs its own test.
    if (!road || !ends[1]) {
        std::fprintf(stderr, "the seed road could not be laid\n");
        ++gFailures;
        engine::destroy(root);
        return;
    }
    // The road must be joined to both nodes, and the frames after it run, before save; otherwise
    // the record would hold an unconnected road.
    road->connect(ends[0], ends[1]);
    w.step(2);
    MemoryStream m;
    BinaryWriter writer(m);
    road->save(writer, nullptr);
    const auto& bytes = m.bytes();
    // The road_record target takes the first byte modulo 3: 0 goes to load, 1 to loadBaked and 2
    // to loadGraphData. The same record follows each, in the files road-a, road-b and road-c.
    for (std::uint8_t mode : {0, 1, 2}) {
        std::vector<std::uint8_t> seed{mode};
        seed.insert(seed.end(), bytes.begin(), bytes.end());
        put("road_record", std::string("road-") + "abc"[mode], seed);
    }
    engine::destroy(root);
    w.step(1);
}

void editorCamera() {
    engine::MemoryStream out;
    engine::BinaryWriter w(out);
    // Seven floats back to back, with no count or header before them.
    for (float f : {1010.0f, 5.0f, 20.0f, 0.0f, 0.258819f, 0.0f, 0.965926f}) w.writeFloat(f);
    put("editor_camera", "pose.bin", out.bytes());
}

}  // namespace

// Exits with 2 on wrong usage, 1 when some seed could not be made and 0 when all were written.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_make_seeds <corpus folder>\n");
        return 2;
    }
    gOut = argv[1];
    // Called for its effect: the engine is up before makers that never ask for the world
    // themselves, such as images().
    fuzz::world();
    profiles();
    settings();
    infos();
    images();
    vehicleData();
    graphs();
    languages();
    mapAndTile();
    graphSources();
    roadRecords();
    editorCamera();
    if (gFailures) std::fprintf(stderr, "%d seeds could not be made\n", gFailures);
    return gFailures ? 1 : 0;
}
