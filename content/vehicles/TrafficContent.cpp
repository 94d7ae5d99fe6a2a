#include "content/vehicles/TrafficContent.h"

#include <memory>

#include "content/ContentRegistration.h"
#include "content/vehicles/VehicleSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "roads/TrafficPointRef.h"
#include "environment/traffic/Pedestrians.h"
#include "roads/VehicleKindFlags.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/SimpleWheelVehicle.h"
#include "vehicles/traffic/TrafficAgent.h"
#include "vehicles/traffic/TrafficSimulation.h"
#include "vehicles/traffic/TrafficSpawner.h"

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

// The traffic car with its driver. The driver's own defaults cannot drive (no pedal or steering
// sensitivity, 70 m/s cruising, bends never slower than 100 m/s): these values make a town driver
// that cruises at about 40 km/h and slows for bends, points and whatever is ahead.
GameObject* buildAiCar() {
    GameObject* root = buildTrafficCar();
    root->setName("AiCar");
    root->addComponent<VehicleKindFlags>()->car = true;
    root->addComponent<TrafficAgent>();
    auto* d = root->addComponent<AiDriver>();
    d->normalSpeed = 11.0f;
    d->minCurveSpeed = 4.0f;
    d->curveSpeedReduction = 0.12f;
    d->curveOffsetFactor = 2.0f;
    d->minTargetOffset = 4.0f;
    d->targetOffsetFactor = 0.6f;
    d->reactDistanceFactor = 1.6f;
    d->minDistanceToStop = 3.0f;
    d->maxSteerSpeed = 60.0f;
    d->rageFactor = 1.3f;
    d->accelSensitivity = 0.25f;
    d->brakeSensitivity = 0.2f;
    d->steerSensitivity = 0.012f;
    d->maxAreaDistanceToBrake = 40.0f;
    d->minAreaDistanceToBrake = 2.5f;
    d->minAreaTimeToBrake = 3.0f;
    d->areaMinPassSize = 6.0f;
    d->areaMaxPassSize = 12.0f;
    d->areaYellowTolerance = 1.0f;
    Transform* t = root->transform();
    // The probe just ahead of the bumper, the box the obstacle volume starts from, and the space the
    // spawner wants free.
    auto boxAt = [&](const char* name, Vector3 centre, Vector3 size, bool trigger) {
        GameObject* g = child(t, name, {});
        auto* b = g->addComponent<BoxCollider>();
        b->setCenter(centre);
        b->setSize(size);
        b->setIsTrigger(trigger);
        return b;
    };
    d->box = boxAt("Probe", {0, 1.0f, 2.7f}, {1.7f, 0.8f, 0.8f}, true);
    d->box->setEnabled(false);
    d->aiBox = boxAt("AiBox", {0, 1.0f, 0}, {1.9f, 1.4f, 4.4f}, true);
    d->safeBox = boxAt("SafeBox", {0, 1.0f, 0}, {2.4f, 1.6f, 7.0f}, true);
    d->safeBox->setEnabled(false);
    return root;
}

// A person on foot: a capsule on a kinematic body that its walker moves, a simple figure.
GameObject* buildPedestrian() {
    GameObject* root = GameObject::createTemplate("Pedestrian");
    auto* rb = root->addComponent<Rigidbody>();
    rb->setIsKinematic(true);
    rb->setMass(70.0f);
    auto* capsule = root->addComponent<CapsuleCollider>();
    capsule->setCenter({0, 0.9f, 0});
    capsule->setRadius(0.3f);
    capsule->setHeight(1.8f);
    auto shirt = material(Color(0.6f, 0.3f, 0.25f)), trousers = material(Color(0.2f, 0.22f, 0.3f)),
         skin = material(Color(0.85f, 0.7f, 0.55f));
    Transform* t = root->transform();
    box(t, "Legs", {0, 0.45f, 0}, {0.36f, 0.9f, 0.25f}, trousers);
    box(t, "Body", {0, 1.2f, 0}, {0.46f, 0.6f, 0.28f}, shirt);
    box(t, "Head", {0, 1.65f, 0}, {0.22f, 0.26f, 0.24f}, skin);
    root->addComponent<Pedestrian>()->speed = 1.3f;
    root->addComponent<DistanceDespawner>()->maxDistance = 150.0f;
    root->setLayerRecursively(LayerMask::nameToLayer("Entity"));
    return root;
}

// The traffic of a played map: the hub, the car spawner and the pedestrians.
GameObject* buildTraffic() {
    GameObject* root = GameObject::createTemplate("Traffic");
    root->addComponent<TrafficSimulation>();
    auto* spawner = root->addComponent<TrafficSpawner>();
    spawner->baseCar = {Resources::load<GameObject>(aiCar)->getComponent<AiDriver>()};
    spawner->maxCars = 10;
    spawner->distance = 100.0f;
    spawner->minDelay = 0.5f;
    spawner->maxDelay = 1.5f;
    auto* people = root->addComponent<PedestrianSpawner>();
    if (GameObject* person = Resources::load<GameObject>(pedestrian)) people->baseHuman = {person->getComponent<Pedestrian>()};
    return root;
}

void registerContent() {
    Resources::registerTemplate(trafficCar, buildTrafficCar);
    Resources::registerTemplate(aiCar, buildAiCar);
    Resources::registerTemplate(pedestrian, buildPedestrian);
    Resources::registerTemplate(traffic, buildTraffic);
    // Speeds in m/s. Every rule lets a car on at a crawl after it has stopped, so a point that no
    // light drives (state stop for good) never parks a car there for ever; a red light holds cars
    // at its line with its speed of 0 until it turns green.
    registerRule(TrafficPointRef::defaultRule, 2.0f, true, 1);
    registerRule("AI/PointSemaphore", 0.0f, true, 0);
    registerRule("AI/PointGiveWay", 4.0f, false, 1);
    registerRule("AI/PointSlow", 8.0f, false, 0);
    registerRule("AI/PointSignal", 0.0f, false, 0);
}

}  // namespace TrafficContent

namespace {
const ContentRegistration registration([] { TrafficContent::registerContent(); });
}  // namespace
