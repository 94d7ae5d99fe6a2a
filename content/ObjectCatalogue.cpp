#include "content/ObjectCatalogue.h"

#include "content/ContentRegistration.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "world/objects/WorldObject.h"

using namespace engine;

namespace {
WorldObject* root(const char* uid, GameObject*& g) {
    g = GameObject::createTemplate(uid);
    auto* w = g->addComponent<WorldObject>();
    w->uid = uid;
    return w;
}

GameObject* part(GameObject* parent, const char* name, PrimitiveType type, Vector3 pos, Vector3 scale, Color colour,
                 bool solid) {
    GameObject* g = GameObject::createTemplate(name);
    g->transform()->setParent(parent->transform(), false);
    g->transform()->setLocalPosition(pos);
    g->transform()->setLocalScale(scale);
    g->addComponent<MeshFilter>()->setSharedMesh(Primitives::shared(type));
    auto mat = Material::create("Standard");
    mat->setColor(colour);
    g->addComponent<MeshRenderer>()->setSharedMaterial(mat);
    if (solid) g->addComponent<BoxCollider>();
    return g;
}

GameObject* building() {
    GameObject* g = nullptr;
    root("Building", g);
    part(g, "Walls", PrimitiveType::Cube, {0, 3, 0}, {10, 6, 12}, Color(0.75f, 0.72f, 0.66f, 1), true);
    part(g, "Roof", PrimitiveType::Cube, {0, 6.25f, 0}, {10.6f, 0.5f, 12.6f}, Color(0.45f, 0.2f, 0.16f, 1), false);
    return g;
}

GameObject* crate() {
    GameObject* g = nullptr;
    root("Crate", g);
    part(g, "Box", PrimitiveType::Cube, {0, 0.5f, 0}, {1, 1, 1}, Color(0.6f, 0.45f, 0.25f, 1), true);
    return g;
}

GameObject* lamp() {
    GameObject* g = nullptr;
    root("Lamp", g);
    part(g, "Pole", PrimitiveType::Cylinder, {0, 3, 0}, {0.2f, 3, 0.2f}, Color(0.3f, 0.3f, 0.32f, 1), true);
    part(g, "Light", PrimitiveType::Sphere, {0, 6.2f, 0}, {0.6f, 0.6f, 0.6f}, Color(1, 0.95f, 0.7f, 1), false);
    return g;
}

// Where the player appears; loaded with the map, not streamed.
GameObject* playerStart() {
    GameObject* g = nullptr;
    WorldObject* w = root("PlayerStart", g);
    w->type = WorldObjectType::PlayerStart;
    w->important = true;
    return g;
}
}  // namespace

void registerObjectCatalogue() {
    const std::pair<const char*, Resources::TemplateBuilder> kinds[] = {
        {"Building", building}, {"Crate", crate}, {"Lamp", lamp}, {"PlayerStart", playerStart}};
    for (const auto& [name, builder] : kinds) {
        Resources::registerTemplate(std::string("Editor/Final/") + name, builder);
        Resources::registerTemplate(std::string("Editor/Objects/") + name, builder);
    }
}

static const ContentRegistration objectCatalogue(registerObjectCatalogue);
