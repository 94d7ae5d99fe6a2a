#include "content/vehicles/TrafficContent.h"

#include <memory>

#include "content/ContentRegistration.h"
#include "content/vehicles/VehicleSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "roads/TrafficPointRef.h"
#include "vehicles/traffic/SimpleWheelVehicle.h"

using namespace engine;

namespace {

GameObject* child(Transform* parent, std::string name, Vector3 position) {
    GameObject* g = GameObject::create(std::move(name), parent);
    g->transform()->setLocalPosition(position);
    return g;
}

GameObject* box(Transform* parent, std::string name, Vector3 position, Vector3 size, const std::shared_ptr<Material>& m,
                PrimitiveType type = PrimitiveType::Cube, Vector3 euler = {}) {
    Vector3 scale = type == PrimitiveType::Cylinder ? Vector3(size.x, size.y * 0.5f, size.z) : size;
    return Primitives::createChild(parent, type, std::move(name), m, position, scale, Quaternion::euler(euler));
}

std::shared_ptr<Material> material(Color c) {
    auto m = Material::create("Standard");
    m->setColor(c);
    return m;
}

Light* lamp(Transform* parent, std::string name, Vector3 position, Color c) {
    GameObject* g = child(parent, std::move(name), position);
    g->transform()->setLocalRotation(Quaternion::euler(0, 180, 0));
    auto* l = g->addComponent<Light>();
    l->setType(LightType::Point);
    l->setColor(c);
    l->setRange(5.0f);
    l->setEnabled(false);
    return l;
}

void registerRule(const char* path, float speed, bool forceStop, int totalPass) {
    Resources::registerAsset<AIPointRule>(path, [=] {
        auto r = std::make_shared<AIPointRule>();
        r->speed = speed;
        r->forceStop = forceStop;
        r->totalPass = totalPass;
        return r;
    });
}

}  // namespace

namespace TrafficContent {

// A small saloon: its origin on the ground, its colliders from 0.55 m up (clear of the ground
// ray's start), four wheels of 0.32 m.
GameObject* buildTrafficCar() {
    GameObject* root = GameObject::createTemplate("TrafficCar");
    auto* rb = root->addComponent<Rigidbody>();
    rb->setMass(1200.0f);
    rb->setDrag(0.05f);
    rb->setAngularDrag(2.0f);
    auto* collider = root->addComponent<BoxCollider>();
    collider->setCenter({0, 1.0f, 0});
    collider->setSize({1.8f, 0.9f, 4.2f});

    auto paint = material(Color(0.25f, 0.45f, 0.7f)), glass = material(Color(0.1f, 0.12f, 0.15f)),
         tyre = material(Color(0.06f, 0.06f, 0.06f));
    Transform* t = root->transform();
    box(t, "Body", {0, 0.8f, 0}, {1.8f, 0.6f, 4.2f}, paint);
    box(t, "Cabin", {0, 1.35f, -0.2f}, {1.6f, 0.55f, 2.2f}, glass);

    const float radius = 0.32f;
    const Vector3 at[] = {{-0.78f, radius, 1.35f}, {0.78f, radius, 1.35f}, {-0.78f, radius, -1.3f}, {0.78f, radius, -1.3f}};
    auto* car = root->addComponent<SimpleWheelVehicle>();
    GameObject* wheels = child(t, "Wheels", {});
    for (int i = 0; i < 4; ++i) {
        GameObject* mesh = child(wheels->transform(), "Wheel " + std::to_string(i), at[i]);
        box(mesh->transform(), "Tyre", {}, {2 * radius, 0.22f, 2 * radius}, tyre, PrimitiveType::Cylinder, {0, 0, 90});
        GameObject* physics = child(wheels->transform(), "WheelCollider " + std::to_string(i), at[i]);
        physics->addComponent<WheelCollider>()->radius = radius;
        car->wheels.emplace_back(physics->getComponent<WheelCollider>());
        car->meshWheels.emplace_back(mesh);
    }
    car->steerWheels = {0, 1};
    car->centerOfMass = {0, 0.6f, 0.1f};
    car->torque = 5000.0f;
    car->brakeTorque = 15000.0f;
    car->steerAngle = 30.0f;
    GameObject* lamps = child(t, "Lamps", {});
    car->brakeLight = lamp(lamps->transform(), "BrakeLight", {0, 0.9f, -2.12f}, Color(1.0f, 0.1f, 0.06f));
    car->leftArrowLight = lamp(lamps->transform(), "LeftArrowLight", {-0.8f, 0.9f, -2.12f}, Color(1.0f, 0.63f, 0.0f));
    car->rightArrowLight = lamp(lamps->transform(), "RightArrowLight", {0.8f, 0.9f, -2.12f}, Color(1.0f, 0.63f, 0.0f));
    GameObject* engineSound = child(t, "Engine", {0, 0.6f, 1.6f});
    auto* sound = engineSound->addComponent<AudioSource>();
    sound->setClip(VehicleSounds::engineLayer(4, 900));
    sound->setLoop(true);
    sound->setPlayOnAwake(false);
    sound->setSpatialBlend(1.0f);
    sound->setVolume(0.5f);
    sound->setMaxDistance(80.0f);
    car->sound = sound;
    car->lowSoundPitch = 0.8f;
    car->highSoundPitch = 1.7f;
    root->setLayerRecursively(LayerMask::nameToLayer("Extern"));
    return root;
}

void registerContent() {
    Resources::registerTemplate(trafficCar, buildTrafficCar);
    // Speeds in km/h (0: no limit of the rule's own).
    registerRule(TrafficPointRef::defaultRule, 0.0f, true, 1);
    registerRule("AI/PointGiveWay", 20.0f, false, 1);
    registerRule("AI/PointSlow", 30.0f, false, 0);
    registerRule("AI/PointSignal", 0.0f, false, 0);
}

}  // namespace TrafficContent

namespace {
const ContentRegistration registration([] { TrafficContent::registerContent(); });
}  // namespace
