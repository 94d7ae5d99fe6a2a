// The town house: a placeable building whose look the designer picks in the editor's inspector (the
// wall material, one of two roofs) and whose front door is a landmark point moved with the editor's
// handles. Registered under "Editor/Final/" and "Editor/Objects/" like every placeable, in the
// buildings tab. Also the landmark's select point "Editor/LandmarkPoint": a small marker that the
// editor copies onto every landmark point.
#include <string>

#include "content/ContentRegistration.h"
#include "content/world/WorldKit.h"
#include "editor/LandmarkPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/math/Color.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Material.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "world/components/EditorDragHandle.h"
#include "world/objects/Variants.h"
#include "world/sections/WorldSection.h"

using namespace engine;

namespace {

constexpr const char* uid = "TownHouse";

// A copy of a world material under a name of its own, so the material choice finds exactly the walls.
std::shared_ptr<Material> named(const std::string& look, const std::string& name) {
    auto m = Material::create(*WorldKit::material(look));
    m->setName(name);
    return m;
}

GameObject* buildTownHouse() {
    GameObject* g = GameObject::createTemplate(uid);
    auto* s = g->addComponent<WorldSection>();
    s->uid = uid;
    s->section = SectionKind::Building;

    // The walls in a material of their own name; the choice swaps that slot.
    auto walls = named("Plaster", "TownHouseWalls");
    WorldKit::part(g, "Walls", PrimitiveType::Cube, {0, 3, 0}, {9, 6, 8}, walls, true);
    WorldKit::part(g, "Door", PrimitiveType::Cube, {0, 1.1f, 4.02f}, {1.4f, 2.2f, 0.1f}, WorldKit::material("Wood"), false);
    for (float x : {-2.8f, 2.8f})
        WorldKit::part(g, "Window", PrimitiveType::Cube, {x, 3.6f, 4.02f}, {1.4f, 1.2f, 0.1f}, WorldKit::material("Glass"),
                       false);

    auto* wallChoice = g->addComponent<MaterialVariantObject>();
    wallChoice->uid = "Walls";
    wallChoice->showName = "Walls";
    wallChoice->mat = walls;
    wallChoice->group.icon = OptionIcon::Wall;
    wallChoice->group.showName = "Walls";
    for (const char* look : {"Plaster", "Brick", "Concrete", "Wood"})
        wallChoice->group.materials.push_back(named(look, std::string("TownHouseWalls") + look));
    s->os.emplace_back(wallChoice);

    // Two roofs: a flat tiled one and a tall metal one with a chimney; the first is shown.
    GameObject* roofs = GameObject::create("Roofs", g->transform());
    auto* roofChoice = roofs->addComponent<VariantObject>();
    roofChoice->uid = "Roof";
    roofChoice->showName = "Roof";
    GameObject* flat = GameObject::create("FlatRoof", roofs->transform());
    WorldKit::part(flat, "Slab", PrimitiveType::Cube, {0, 6.25f, 0}, {9.6f, 0.5f, 8.6f}, WorldKit::material("RoofTiles"), false);
    GameObject* tall = GameObject::create("TallRoof", roofs->transform());
    WorldKit::part(tall, "Block", PrimitiveType::Cube, {0, 7.0f, 0}, {9.6f, 2.0f, 8.6f}, WorldKit::material("MetalRoof"), false);
    WorldKit::part(tall, "Chimney", PrimitiveType::Cube, {2.5f, 8.6f, -1.5f}, {0.8f, 1.6f, 0.8f}, WorldKit::material("Brick"),
                   false);
    tall->setActive(false);
    roofChoice->os = {flat, tall};
    s->os.emplace_back(roofChoice);

    // The front door's landmark, on the ground in front of it, facing out.
    GameObject* entrance = GameObject::create("Entrance", g->transform());
    entrance->transform()->setLocalPosition({0, 0, 5.5f});
    auto* landmark = entrance->addComponent<LandmarkPoint>();
    landmark->uid = "Entrance";
    landmark->showName = "Entrance";
    landmark->safeTransform = SafeTransform::fromPositionRotation({0, 0, 5.5f}, Quaternion::identity());
    s->os.emplace_back(landmark);
    return g;
}

// The select point of a landmark: an orange ball on the handle layer, drawn and picked over the
// building around it, dragged over the ground.
GameObject* buildLandmarkSelectPoint() {
    GameObject* g = GameObject::createTemplate("LandmarkSelectPoint");
    const int layer = LayerMask::nameToLayer(EditorHandleMarker::layerName);
    auto ball = Material::create("Hidden/EditorHandle");
    ball->setColor(Color(1.0f, 0.55f, 0.1f, 1.0f));
    Primitives::createChild(g->transform(), PrimitiveType::Sphere, "Ball", ball, {0, 0.6f, 0}, {1.2f, 1.2f, 1.2f});
    auto* c = g->addComponent<SphereCollider>();
    c->setRadius(0.9f);
    c->setCenter({0, 0.6f, 0});
    c->setIsTrigger(true);
    g->addComponent<EditorDragHandle>();
    if (layer >= 0) g->setLayerRecursively(layer);
    return g;
}

const ContentRegistration registration([] {
    Resources::registerTemplate(std::string("Editor/Final/") + uid, buildTownHouse);
    Resources::registerTemplate(std::string("Editor/Objects/") + uid, buildTownHouse);
    Resources::registerTemplate(LandmarkPoint::selectPointPath, buildLandmarkSelectPoint);
});

}  // namespace
