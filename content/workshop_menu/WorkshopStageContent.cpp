// The workshop's stage: a lit room with a floor on the "Default" layer (the line-up's ground ray
// lands on it) and the point where the shown vehicle stands, well below the world's ground so that
// nothing of the map shows around it.
#include "content/ContentRegistration.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "ui/workshop/WorkshopScene.h"

using namespace engine;

namespace {

GameObject* box(Transform* parent, const char* name, Vector3 position, Vector3 size, const std::shared_ptr<Material>& mat) {
    GameObject* g = Primitives::createChild(parent, PrimitiveType::Cube, name, mat, position, size);
    g->addComponent<BoxCollider>();
    g->setLayer(LayerMask::nameToLayer("Default"));
    return g;
}

GameObject* buildWorkshopStage() {
    GameObject* root = GameObject::createTemplate("Workshop");
    root->transform()->setPosition({0.0f, -400.0f, 0.0f});
    auto floor = Material::create("Standard");
    floor->setColor({0.32f, 0.33f, 0.35f, 1.0f});
    auto walls = Material::create("Standard");
    walls->setColor({0.55f, 0.57f, 0.6f, 1.0f});
    box(root->transform(), "Floor", {0.0f, -0.5f, 0.0f}, {40.0f, 1.0f, 40.0f}, floor);
    box(root->transform(), "BackWall", {0.0f, 6.0f, 20.0f}, {40.0f, 12.0f, 0.5f}, walls);
    box(root->transform(), "LeftWall", {-20.0f, 6.0f, 0.0f}, {0.5f, 12.0f, 40.0f}, walls);
    box(root->transform(), "RightWall", {20.0f, 6.0f, 0.0f}, {0.5f, 12.0f, 40.0f}, walls);

    GameObject* sun = GameObject::create("Light", root->transform());
    sun->transform()->setLocalRotation(Quaternion::euler({50.0f, -30.0f, 0.0f}));
    auto* light = sun->addComponent<Light>();
    light->setType(LightType::Directional);
    light->setIntensity(1.1f);

    GameObject* spawn = GameObject::create("VehicleSpawn", root->transform());
    // Vehicles are lined up from the front part backwards. The front stands short of the centre: the
    // view comes from ahead of the vehicle, and a longer combination framed whole needs the room
    // between it and the back wall.
    spawn->transform()->setLocalPosition({0.0f, 0.0f, -2.0f});

    auto* stage = root->addComponent<WorkshopScene>();
    stage->vehicleSpawnPos = spawn->transform();
    return root;
}

const ContentRegistration registration([] {
    Resources::registerTemplate(WorkshopScene::templatePath, buildWorkshopStage);
});

}  // namespace
