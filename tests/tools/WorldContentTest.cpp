/*
 * Checks the built-in world content against the lists and the layout that refer to it: placeable
 * kinds, the default map, the terrain tile template, and the generated textures and sounds. Each
 * test makes its own TestWorld, then loads templates by path and inspects them without
 * instantiating any. The expected kinds come from the tables in WorldContent and MapBuilder, so an
 * entry added there is tested with no change here. ASSERT guards what later lines dereference,
 * while EXPECT lets a loop go on and report further kinds.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "content/world/WorldContent.h"
#include "content/world/WorldKit.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/io/FileSystem.h"
#include "engine/physics/Collider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Terrain.h"
#include "engine/render/TerrainData.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"
#include "tools/mapbuilder/MapBuilder.h"
#include "world/objects/WorldObject.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

namespace {
// Gives null both when nothing loads at the path and when the loaded object has no WorldObject on
// itself, so one check of the result covers both.
WorldObject* placeable(const std::string& uid) {
    GameObject* g = Resources::load<GameObject>("Editor/Final/" + uid);
    return g ? g->getComponent<WorldObject>() : nullptr;
}
}  // namespace

// Every placeable kind is in both catalogue folders under its uid; all but the start points and
// sound emitters are drawn with textured world materials, buildings and props can be hit.
TEST(WorldContentTest, PlaceablesAreCompleteKinds) {
    test::TestWorld w;
    struct Group {
        const std::vector<WorldContent::Placeable>* kinds;
        // A true flag demands the feature; a false one only leaves it unchecked, so a tree with a
        // collider would still pass.
        bool drawn, solid;
    };
    const Group groups[] = {{&WorldContent::buildings(), true, true},
                            {&WorldContent::props(), true, true},
                            {&WorldContent::trees(), true, false},
                            {&WorldContent::ambience(), false, false}};
    // Shared by all four groups, because the uid is also the last part of the resource path: a
    // building and a prop of one uid would load the same template.
    std::set<std::string> uids;
    for (const Group& g : groups)
        for (const WorldContent::Placeable& p : *g.kinds) {
            EXPECT_TRUE(uids.insert(p.uid).second) << "twice: " << p.uid;
            WorldObject* o = placeable(p.uid);
            ASSERT_TRUE(o) << p.uid;
            EXPECT_EQ(o->uid, p.uid);
            EXPECT_TRUE(Resources::load<GameObject>(std::string("Editor/Objects/") + p.uid)) << p.uid;
            auto renderers = o->gameObject()->getComponentsInChildren<MeshRenderer>(true);
            if (g.drawn) {
                // This has to stop the test, since front() of an empty list is undefined. Only the
                // first renderer's material is looked at.
                ASSERT_FALSE(renderers.empty()) << p.uid;
                EXPECT_TRUE(renderers.front()->sharedMaterial()) << p.uid;
            }
            if (g.solid) {
                EXPECT_FALSE(o->gameObject()->getComponentsInChildren<Collider>(true).empty()) << p.uid;
            }
        }
    // The loop above passes on empty lists, so these minimums catch a table that has lost its
    // entries.
    EXPECT_GE(WorldContent::buildings().size(), 5u);
    EXPECT_GE(WorldContent::props().size(), 6u);
    for (const char* start : {"PlayerStart", "VehicleStart"}) {
        WorldObject* o = placeable(start);
        ASSERT_TRUE(o) << start;
        EXPECT_TRUE(o->important) << start;
    }
    EXPECT_EQ(placeable("PlayerStart")->type, WorldObjectType::PlayerStart);
    EXPECT_EQ(placeable("VehicleStart")->type, WorldObjectType::VehicleStart);
    // The emitters play their synthesised loops.
    for (const WorldContent::Placeable& p : WorldContent::ambience()) {
        // The result is used without a null check because the first loop has already asserted that
        // each ambience kind loads; keep this loop after it.
        auto* source = placeable(p.uid)->getComponent<AudioSource>();
        ASSERT_TRUE(source && source->clip()) << p.uid;
        EXPECT_TRUE(source->loop()) << p.uid;
    }
}

// The built-in layout uses only kinds this content has, apart from the areas the fleet code brings.
TEST(WorldContentTest, TheDefaultLayoutsKindsExist) {
    test::TestWorld w;
    auto text = FileSystem::readAllText(test::TestWorld::contentDir() / "World/DefaultMap.json");
    ASSERT_TRUE(text);
    std::string error;
    auto layout = MapLayout::parse(*text, error);
    ASSERT_TRUE(layout) << error;
    // These uids are exempt from the template lookup, yet the layout must still use them, as the
    // check after the lookup demands.
    const std::set<std::string> fromFleet = {"GarageArea", "ParkingArea", "LoadingArea"};
    std::set<std::string> kinds;
    // The set reduces repeated objects to one entry per kind, so a kind placed many times is
    // looked up and reported once.
    for (const MapLayout::Object& o : layout->objects) kinds.insert(o.uid);
    for (const std::string& uid : kinds)
        if (!fromFleet.count(uid)) {
            EXPECT_TRUE(placeable(uid)) << uid;
        }
    for (const char* uid : {"PlayerStart", "VehicleStart", "GarageArea", "ParkingArea", "LoadingArea"})
        EXPECT_TRUE(kinds.count(uid)) << uid;
    for (const MapLayout::Flat& f : layout->flats) {
        // Stays false when no ground layer has the flat's layer name, and the failure then names
        // both the flat and the layer.
        bool known = false;
        for (const char* l : MapBuilder::groundLayers) known = known || f.layer == l;
        EXPECT_TRUE(known) << f.name << ": " << f.layer;
    }
}

// The terrain tile template carries the ground layers and tree kinds the builder paints and plants.
TEST(WorldContentTest, TerrainTemplateLayersAndTrees) {
    test::TestWorld w;
    GameObject* t = Resources::load<GameObject>(TerrainManager::templatePath);
    ASSERT_TRUE(t);
    auto* terrain = t->getComponent<Terrain>();
    ASSERT_TRUE(terrain && terrain->terrainData());
    const TerrainData& d = *terrain->terrainData();
    // The layer count follows the builder's own array, so adding a ground layer there means adding
    // one to the template too.
    ASSERT_EQ(d.terrainLayers().size(), std::size(MapBuilder::groundLayers));
    for (const TerrainLayer& l : d.terrainLayers()) EXPECT_TRUE(l.diffuseTexture);
    ASSERT_EQ(int(d.treePrototypes().size()), WorldContent::treeKindCount);
    for (const TreePrototype& p : d.treePrototypes()) {
        ASSERT_TRUE(p.prefab.get());
        EXPECT_FALSE(p.prefab->getComponentsInChildren<MeshRenderer>(true).empty());
    }
    for (const char* brush : {"Soft", "Hard", "Square", "Noise"})
        EXPECT_TRUE(Resources::load<Texture2D>(std::string("Editor/Brushes/") + brush)) << brush;
}

// Textures are the same for the same arguments and change with the seed; loops have no click at
// their seam (the jump from the last sample to the first is like that of neighbouring samples).
TEST(WorldContentTest, ProceduralTexturesAndLoops) {
    test::TestWorld w;
    // Reads the red channel row by row, which is enough to tell two patterns apart. Textures with
    // different pixel counts also compare as different.
    auto pixels = [](const std::shared_ptr<Texture2D>& t) {
        std::vector<float> out;
        for (int y = 0; y < t->height(); ++y)
            for (int x = 0; x < t->width(); ++x) out.push_back(t->getPixel(x, y).r);
        return out;
    };
    const Color brick(0.6f, 0.3f, 0.2f, 1);
    auto a = pixels(WorldKit::makeTexture(WorldKit::Pattern::Bricks, brick, 3));
    EXPECT_EQ(a, pixels(WorldKit::makeTexture(WorldKit::Pattern::Bricks, brick, 3)));
    EXPECT_NE(a, pixels(WorldKit::makeTexture(WorldKit::Pattern::Bricks, brick, 4)));
    // Two lookups of one name must compare equal, so asking again does not yield a separate
    // material.
    EXPECT_EQ(WorldKit::material("Brick"), WorldKit::material("Brick"));
    EXPECT_TRUE(WorldKit::material("Brick")->mainTexture());

    for (const char* path : {"Sounds/Ambient/Wind", "Sounds/Ambient/Birds"}) {
        AudioClip* clip = Resources::load<AudioClip>(path);
        ASSERT_TRUE(clip) << path;
        // Checked before the samples are read: on an empty list front() and back() would be
        // undefined and size() - 1 would wrap round.
        ASSERT_GT(clip->length(), 2.0f) << path;
        const std::vector<float>& s = clip->data();
        double mean = 0.0;
        for (std::size_t i = 1; i < s.size(); ++i) mean += std::fabs(s[i] - s[i - 1]);
        mean /= double(s.size() - 1);
        // The limit scales with the clip's own average step, so loud and quiet loops are judged
        // alike. With a mean step of 0.01 the seam may jump by up to 0.04; a clip that ends at 0.3
        // and starts at 0 would fail.
        EXPECT_LE(std::fabs(s.front() - s.back()), 4.0 * mean) << path;
    }
}
