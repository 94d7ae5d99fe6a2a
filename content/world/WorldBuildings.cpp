// The built-in buildings, made of boxes and cylinders with the world materials. Each stands on its
// local origin with its front towards +Z; walls are solid, trims and roofs are not.
#include "content/world/WorldContent.h"

#include "content/world/WorldKit.h"
#include "engine/core/GameObject.h"
#include "world/objects/WorldObject.h"

using namespace engine;
using WorldKit::material;
using WorldKit::part;

namespace {
constexpr auto Cube = PrimitiveType::Cube;
constexpr auto Cylinder = PrimitiveType::Cylinder;

// A pitched roof of two slabs over a w x d footprint whose walls end at height h.
void pitchedRoof(GameObject* g, float w, float d, float h, float pitch, const char* mat) {
    const float halfSpan = w * 0.5f + 0.4f;
    const float rise = halfSpan * 0.5f * pitch;
    // A tilted slab covers less width than its length, hence the extra 12 percent. At pitch 1 the
    // tilt is 26 degrees and 4.928 * cos 26 is about 4.43, just enough for the 4.4 half span.
    const float slab = halfSpan * 1.12f;
    // The positive z angle lifts the inner, +x end of the left slab. The right slab takes the
    // negative angle, so the two rise towards the middle.
    part(g, "RoofLeft", Cube, {-halfSpan * 0.5f, h + rise, 0}, {slab, 0.25f, d + 0.8f}, material(mat), false,
         {0, 0, 26.0f * pitch});
    part(g, "RoofRight", Cube, {halfSpan * 0.5f, h + rise, 0}, {slab, 0.25f, d + 0.8f}, material(mat), false,
         {0, 0, -26.0f * pitch});
    part(g, "Gable", Cube, {0, h + rise * 0.5f, 0}, {w * 0.5f, rise, d - 0.1f}, material("Plaster"), false);
}

// Dark window panes along one facade (z = +d/2) at height y.
void windows(GameObject* g, float w, float d, float y, int count, float size) {
    for (int i = 0; i < count; ++i) {
        // Divides the width into count equal bays and centres a pane in each: w 8 and count 2 give
        // x -2 and 2. A count of zero skips the loop, so the division never sees it.
        float x = -w * 0.5f + w * (float(i) + 0.5f) / float(count);
        part(g, "Window", Cube, {x, y, d * 0.5f + 0.03f}, {size, size * 0.8f, 0.08f}, material("Glass"), false);
        // The back wall gets a matching pane in the same pass, so a call yields twice count panes.
        part(g, "WindowBack", Cube, {x, y, -d * 0.5f - 0.03f}, {size, size * 0.8f, 0.08f}, material("Glass"), false);
    }
}

GameObject* house() {
    GameObject* g = nullptr;
    WorldKit::root("House", g);
    part(g, "Walls", Cube, {0, 1.6f, 0}, {8, 3.2f, 10}, material("Plaster"), true);
    part(g, "Base", Cube, {0, 0.2f, 0}, {8.2f, 0.4f, 10.2f}, material("Concrete"), false);
    pitchedRoof(g, 8, 10, 3.2f, 1.0f, "RoofTiles");
    // The door is centred 0.03 in front of the wall face at z 5 and is 0.08 thick, so it spans
    // 4.99 to 5.07. Flush faces would flicker against each other.
    part(g, "Door", Cube, {1.5f, 1.0f, 5.03f}, {1.0f, 2.0f, 0.08f}, material("Wood"), false);
    windows(g, 8, 10, 1.8f, 2, 1.2f);
    part(g, "Chimney", Cube, {-2.0f, 5.0f, -2.5f}, {0.7f, 2.0f, 0.7f}, material("Brick"), false);
    return g;
}

GameObject* shop() {
    GameObject* g = nullptr;
    WorldKit::root("Shop", g);
    part(g, "Walls", Cube, {0, 2.25f, 0}, {14, 4.5f, 10}, material("Brick"), true);
    part(g, "Roof", Cube, {0, 4.6f, 0}, {14.4f, 0.3f, 10.4f}, material("Concrete"), false);
    part(g, "ShopWindow", Cube, {-2.5f, 1.6f, 5.03f}, {6.0f, 2.2f, 0.08f}, material("Glass"), false);
    part(g, "Door", Cube, {3.5f, 1.1f, 5.03f}, {1.8f, 2.2f, 0.08f}, material("Glass"), false);
    part(g, "Awning", Cube, {0, 3.2f, 5.8f}, {14, 0.15f, 1.6f}, material("RedMetal"), false, {-12, 0, 0});
    part(g, "Sign", Cube, {0, 4.0f, 5.1f}, {8, 0.8f, 0.15f}, material("Paint"), false);
    return g;
}

GameObject* warehouse() {
    GameObject* g = nullptr;
    WorldKit::root("Warehouse", g);
    part(g, "Walls", Cube, {0, 4.5f, 0}, {30, 9, 20}, material("MetalRoof"), true);
    part(g, "Roof", Cube, {0, 9.2f, 0}, {30.6f, 0.4f, 20.6f}, material("Metal"), false);
    // The gates stand at x -9, 0 and 9. They start at ground level, and the dock in front, 1.2
    // high, covers their lower part.
    for (int i = 0; i < 3; ++i)
        part(g, "Gate", Cube, {-9.0f + 9.0f * float(i), 2.5f, 10.04f}, {5, 5, 0.1f}, material("BlueMetal"), false);
    part(g, "Dock", Cube, {0, 0.6f, 12.0f}, {28, 1.2f, 4}, material("Concrete"), true);
    part(g, "Office", Cube, {13.0f, 1.5f, 11.5f}, {4, 3, 3}, material("Plaster"), true);
    return g;
}

GameObject* office() {
    GameObject* g = nullptr;
    WorldKit::root("Office", g);
    part(g, "Walls", Cube, {0, 12, 0}, {14, 24, 14}, material("Concrete"), true);
    // Each band is one box around all four sides, 0.05 proud of the walls. Centres run from 2.2 to
    // 21.4 in steps of 3.2, so the top band ends at 22.2, below the wall top at 24.
    for (int floor = 0; floor < 7; ++floor)
        part(g, "Band", Cube, {0, 2.2f + 3.2f * float(floor), 0}, {14.1f, 1.6f, 14.1f}, material("Glass"), false);
    part(g, "Roof", Cube, {0, 24.2f, 0}, {14.4f, 0.4f, 14.4f}, material("Concrete"), false);
    part(g, "Plant", Cube, {3, 25.2f, -3}, {4, 2, 3}, material("Metal"), false);
    part(g, "Entrance", Cube, {0, 1.6f, 7.4f}, {5, 3.2f, 1}, material("Glass"), false);
    return g;
}

GameObject* barn() {
    GameObject* g = nullptr;
    WorldKit::root("Barn", g);
    part(g, "Walls", Cube, {0, 3, 0}, {12, 6, 18}, material("Wood"), true);
    pitchedRoof(g, 12, 18, 6, 1.3f, "MetalRoof");
    part(g, "Door", Cube, {0, 2.2f, 9.04f}, {4.5f, 4.4f, 0.1f}, material("RedMetal"), false);
    // A cylinder's y scale is half its height here: centre 6 with scale 6 spans 0 to 12. The cap
    // is centred on that top edge, so only its upper half shows.
    part(g, "Silo", Cylinder, {9, 6, -4}, {4, 6, 4}, material("Metal"), true);
    part(g, "SiloCap", PrimitiveType::Sphere, {9, 12, -4}, {4, 2, 4}, material("Metal"), false);
    return g;
}

GameObject* fillingStation() {
    GameObject* g = nullptr;
    WorldKit::root("FillingStation", g);
    part(g, "Canopy", Cube, {0, 5.2f, 0}, {16, 0.6f, 10}, material("Paint"), false);
    // The two loops make four columns, each from the ground to y 5, which reaches just inside the
    // canopy whose underside is at 4.9.
    for (float x : {-6.0f, 6.0f})
        for (float z : {-3.5f, 3.5f}) part(g, "Column", Cylinder, {x, 2.5f, z}, {0.4f, 2.5f, 0.4f}, material("Metal"), true);
    for (float x : {-3.0f, 3.0f}) part(g, "Pump", Cube, {x, 0.9f, 0}, {0.8f, 1.8f, 1.4f}, material("RedMetal"), true);
    part(g, "Island", Cube, {0, 0.1f, 0}, {10, 0.2f, 2.2f}, material("Concrete"), false);
    part(g, "Kiosk", Cube, {0, 1.75f, -10}, {10, 3.5f, 6}, material("Plaster"), true);
    part(g, "KioskRoof", Cube, {0, 3.6f, -10}, {10.4f, 0.25f, 6.4f}, material("Concrete"), false);
    return g;
}
}  // namespace

namespace WorldContent {
const std::vector<Placeable>& buildings() {
    // The table holds function pointers, so no building is made until a caller runs build. Each
    // uid repeats the string its builder gives WorldKit::root; rename both together.
    static const std::vector<Placeable> all = {{"House", house},   {"Shop", shop}, {"Warehouse", warehouse},
                                               {"Office", office}, {"Barn", barn}, {"FillingStation", fillingStation}};
    return all;
}
}  // namespace WorldContent
