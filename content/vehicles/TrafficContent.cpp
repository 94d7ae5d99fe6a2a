#include "content/vehicles/TrafficContent.h"

#include <memory>
#include <string>

#include "content/ContentRegistration.h"
#include "content/vehicles/VehicleSounds.h"
#include "content/world/WorldKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/resources/Resources.h"
#include "roads/AiAnchorMarker.h"
#include "roads/TrafficPointRef.h"
#include "environment/traffic/Pedestrians.h"
#include "environment/traffic/RoadStopMarker.h"
#include "roads/VehicleKindFlags.h"
#include "vehicles/traffic/AiDriver.h"
#include "vehicles/traffic/SimpleWheelVehicle.h"
#include "vehicles/traffic/TrafficAgent.h"
#include "vehicles/traffic/TrafficSimulation.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "vehicles/trailer/FixedTrailerJoint.h"
#include "world/objects/WorldObject.h"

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

// What a cheap road vehicle of the traffic is made of around its own shapes and colliders.
struct RoadVehicleBody {
    float mass = 1200.0f;
    float wheelRadius = 0.32f;
    float tyreWidth = 0.22f;
    float track = 0.78f;  // half the distance between the wheels of an axle
    float frontAxle = 1.35f, rearAxle = -1.3f;
    Vector3 centerOfMass;
    float torque = 5000.0f, brakeTorque = 15000.0f;
    float lampHeight = 0.9f, rear = -2.12f, lampSide = 0.8f;
    Vector3 engineAt;
    int cylinders = 4;
    float volume = 0.5f, hearing = 80.0f, lowPitch = 0.8f, highPitch = 1.7f;
};

// The body, four wheels (the front ones steer), the brake and indicator lamps and the engine's
// sound of a SimpleWheelVehicle, on the layer "Extern".
SimpleWheelVehicle* fitRoadVehicle(GameObject* root, const RoadVehicleBody& b) {
    auto* rb = root->addComponent<Rigidbody>();
    rb->setMass(b.mass);
    rb->setDrag(0.05f);
    rb->setAngularDrag(2.0f);
    Transform* t = root->transform();
    auto tyre = material(Color(0.06f, 0.06f, 0.06f));
    const float r = b.wheelRadius;
    const Vector3 at[] = {{-b.track, r, b.frontAxle}, {b.track, r, b.frontAxle}, {-b.track, r, b.rearAxle}, {b.track, r, b.rearAxle}};
    auto* vehicle = root->addComponent<SimpleWheelVehicle>();
    GameObject* wheels = child(t, "Wheels", {});
    for (int i = 0; i < 4; ++i) {
        GameObject* mesh = child(wheels->transform(), "Wheel " + std::to_string(i), at[i]);
        box(mesh->transform(), "Tyre", {}, {2 * r, b.tyreWidth, 2 * r}, tyre, PrimitiveType::Cylinder, {0, 0, 90});
        GameObject* physics = child(wheels->transform(), "WheelCollider " + std::to_string(i), at[i]);
        physics->addComponent<WheelCollider>()->radius = r;
        vehicle->wheels.emplace_back(physics->getComponent<WheelCollider>());
        vehicle->meshWheels.emplace_back(mesh);
    }
    vehicle->steerWheels = {0, 1};
    vehicle->centerOfMass = b.centerOfMass;
    vehicle->torque = b.torque;
    vehicle->brakeTorque = b.brakeTorque;
    vehicle->steerAngle = 30.0f;
    GameObject* lamps = child(t, "Lamps", {});
    vehicle->brakeLight = lamp(lamps->transform(), "BrakeLight", {0, b.lampHeight, b.rear}, Color(1.0f, 0.1f, 0.06f));
    vehicle->leftArrowLight = lamp(lamps->transform(), "LeftArrowLight", {-b.lampSide, b.lampHeight, b.rear}, Color(1.0f, 0.63f, 0.0f));
    vehicle->rightArrowLight = lamp(lamps->transform(), "RightArrowLight", {b.lampSide, b.lampHeight, b.rear}, Color(1.0f, 0.63f, 0.0f));
    GameObject* engineSound = child(t, "Engine", b.engineAt);
    auto* sound = engineSound->addComponent<AudioSource>();
    sound->setClip(VehicleSounds::engineLayer(b.cylinders, 900));
    sound->setLoop(true);
    sound->setPlayOnAwake(false);
    sound->setSpatialBlend(1.0f);
    sound->setVolume(b.volume);
    sound->setMaxDistance(b.hearing);
    vehicle->sound = sound;
    vehicle->lowSoundPitch = b.lowPitch;
    vehicle->highSoundPitch = b.highPitch;
    root->setLayerRecursively(LayerMask::nameToLayer("Extern"));
    return vehicle;
}

}  // namespace

namespace TrafficContent {

// A small saloon: its origin on the ground, its colliders from 0.55 m up (clear of the ground
// ray's start), four wheels of 0.32 m.
GameObject* buildTrafficCar() {
    GameObject* root = GameObject::createTemplate("TrafficCar");
    auto* collider = root->addComponent<BoxCollider>();
    collider->setCenter({0, 1.0f, 0});
    collider->setSize({1.8f, 0.9f, 4.2f});
    auto paint = material(Color(0.25f, 0.45f, 0.7f)), glass = material(Color(0.1f, 0.12f, 0.15f));
    Transform* t = root->transform();
    box(t, "Body", {0, 0.8f, 0}, {1.8f, 0.6f, 4.2f}, paint);
    box(t, "Cabin", {0, 1.35f, -0.2f}, {1.6f, 0.55f, 2.2f}, glass);
    RoadVehicleBody body;
    body.mass = 1200.0f;
    body.wheelRadius = 0.32f;
    body.tyreWidth = 0.22f;
    body.track = 0.78f;
    body.frontAxle = 1.35f;
    body.rearAxle = -1.3f;
    body.centerOfMass = {0, 0.6f, 0.1f};
    body.torque = 5000.0f;
    body.brakeTorque = 15000.0f;
    body.lampHeight = 0.9f;
    body.rear = -2.12f;
    body.lampSide = 0.8f;
    body.engineAt = {0, 0.6f, 1.6f};
    fitRoadVehicle(root, body);
    return root;
}

// The traffic car with its driver. The driver's own defaults cannot drive (no pedal or steering
// sensitivity, 70 m/s cruising, bends never slower than 100 m/s): these values make a town driver
// that cruises at about 40 km/h and slows for bends, points and whatever is ahead.
namespace {

AiDriver* townDriver(GameObject* root) {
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
    return d;
}

BoxCollider* triggerBox(Transform* parent, const char* name, Vector3 centre, Vector3 size) {
    GameObject* g = child(parent, name, {});
    auto* b = g->addComponent<BoxCollider>();
    b->setCenter(centre);
    b->setSize(size);
    b->setIsTrigger(true);
    return b;
}

// The probe just ahead of the bumper, the box the obstacle volume starts from, and the space the
// spawner wants free.
void driverBoxes(AiDriver* d, Vector3 probe, Vector3 probeSize, Vector3 body, Vector3 bodySize, Vector3 safe, Vector3 safeSize) {
    Transform* t = d->transform();
    d->box = triggerBox(t, "Probe", probe, probeSize);
    d->box->setEnabled(false);
    d->aiBox = triggerBox(t, "AiBox", body, bodySize);
    d->safeBox = triggerBox(t, "SafeBox", safe, safeSize);
    d->safeBox->setEnabled(false);
}

}  // namespace

GameObject* buildAiCar() {
    GameObject* root = buildTrafficCar();
    root->setName("AiCar");
    root->addComponent<VehicleKindFlags>()->car = true;
    AiDriver* d = townDriver(root);
    driverBoxes(d, {0, 1.0f, 2.7f}, {1.7f, 0.8f, 0.8f}, {0, 1.0f, 0}, {1.9f, 1.4f, 4.4f}, {0, 1.0f, 0}, {2.4f, 1.6f, 7.0f});
    return root;
}

// A box trailer that AI trucks tow for good: a body on two rear axles that only roll, its kingpin
// marked for the towing truck and a box the truck's obstacle volume takes in. Its origin is on the
// ground under its middle; the kingpin 5.5 m ahead, 1.3 m up.
GameObject* buildAiTrailer() {
    GameObject* root = GameObject::createTemplate("AiTrailer");
    auto* rb = root->addComponent<Rigidbody>();
    rb->setMass(5000.0f);
    rb->setDrag(0.05f);
    rb->setAngularDrag(1.0f);
    auto* collider = root->addComponent<BoxCollider>();
    collider->setCenter({0, 2.7f, 0});
    collider->setSize({2.5f, 2.6f, 12.0f});
    auto side = material(Color(0.82f, 0.82f, 0.8f)), frame = material(Color(0.15f, 0.15f, 0.17f)),
         tyre = material(Color(0.06f, 0.06f, 0.06f));
    Transform* t = root->transform();
    box(t, "Box", {0, 2.7f, 0}, {2.5f, 2.6f, 12.0f}, side);
    box(t, "Frame", {0, 1.2f, 0}, {1.2f, 0.3f, 12.0f}, frame);
    const float radius = 0.5f;
    GameObject* wheels = child(t, "Wheels", {});
    int n = 0;
    for (float z : {-3.2f, -4.6f})
        for (float x : {-1.0f, 1.0f}) {
            const Vector3 at(x, radius, z);
            GameObject* mesh = child(wheels->transform(), "Wheel " + std::to_string(n), at);
            box(mesh->transform(), "Tyre", {}, {2 * radius, 0.4f, 2 * radius}, tyre, PrimitiveType::Cylinder, {0, 0, 90});
            child(wheels->transform(), "WheelCollider " + std::to_string(n++), at)->addComponent<WheelCollider>()->radius = radius;
        }
    GameObject* kingpin = child(t, "Kingpin", {0, 1.3f, 5.5f});
    auto* marker = root->addComponent<AiAnchorMarker>();
    marker->anchor = kingpin;
    marker->aiObject = triggerBox(t, "AiBox", {0, 2.0f, 0}, {2.7f, 3.0f, 12.4f})->gameObject();
    GameObject* lamps = child(t, "Lamps", {});
    lamp(lamps->transform(), "BrakeLight", {0, 1.2f, -6.05f}, Color(1.0f, 0.1f, 0.06f));
    root->setLayerRecursively(LayerMask::nameToLayer("Extern"));
    return root;
}

// A tractor unit with its driver and, joined for good, the box trailer: the spawner's truck. It
// drives a little slower than the cars and needs more room to spawn and to stop.
GameObject* buildAiTruck() {
    GameObject* root = GameObject::createTemplate("AiTruck");
    // The cab up front and the chassis under the fifth wheel, clear of the trailer's box above it.
    auto* cab = root->addComponent<BoxCollider>();
    cab->setCenter({0, 2.0f, 1.8f});
    cab->setSize({2.5f, 2.8f, 2.6f});
    GameObject* chassisObject = child(root->transform(), "Chassis", {});
    auto* chassis = chassisObject->addComponent<BoxCollider>();
    chassis->setCenter({0, 0.9f, -0.5f});
    chassis->setSize({2.3f, 0.7f, 5.0f});
    auto paint = material(Color(0.7f, 0.2f, 0.18f)), glass = material(Color(0.1f, 0.12f, 0.15f)),
         frame = material(Color(0.15f, 0.15f, 0.17f));
    Transform* t = root->transform();
    box(t, "Cab", {0, 2.0f, 1.8f}, {2.5f, 2.8f, 2.6f}, paint);
    box(t, "Windscreen", {0, 2.6f, 3.12f}, {2.3f, 1.0f, 0.05f}, glass);
    box(t, "Chassis", {0, 0.9f, -0.5f}, {1.2f, 0.35f, 5.6f}, frame);
    RoadVehicleBody body;
    body.mass = 7000.0f;
    body.wheelRadius = 0.5f;
    body.tyreWidth = 0.4f;
    body.track = 1.05f;
    body.frontAxle = 2.0f;
    body.rearAxle = -1.8f;
    body.centerOfMass = {0, 0.8f, 0.3f};
    body.torque = 16000.0f;
    body.brakeTorque = 40000.0f;
    body.lampHeight = 1.0f;
    body.rear = -3.05f;
    body.lampSide = 1.2f;
    body.engineAt = {0, 0.8f, 2.4f};
    body.cylinders = 6;
    body.volume = 0.6f;
    body.hearing = 100.0f;
    body.lowPitch = 0.7f;
    body.highPitch = 1.5f;
    fitRoadVehicle(root, body);

    root->addComponent<VehicleKindFlags>()->truck = true;
    AiDriver* d = townDriver(root);
    d->normalSpeed = 9.0f;
    d->minCurveSpeed = 3.0f;
    d->minDistanceToStop = 5.0f;
    d->reactDistanceFactor = 2.0f;
    // The spawner wants room for the trailer behind as well.
    driverBoxes(d, {0, 1.2f, 3.6f}, {2.3f, 1.0f, 0.8f}, {0, 1.5f, 0.2f}, {2.6f, 2.4f, 6.4f}, {0, 1.5f, 0}, {3.0f, 2.4f, 28.0f});
    auto* joint = root->addComponent<FixedTrailerJoint>();
    joint->trailer = Resources::load<GameObject>(TrafficContent::aiTrailer);
    joint->anchor = child(t, "FifthWheel", {0, 1.3f, -1.8f});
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
    // The ragdoll: legs, body and head, each a kinematic body without collisions while the person
    // walks, the legs and the head hung on the body with a little play.
    GameObject* skeleton = child(t, "Skeleton", {});
    auto bone = [&](const char* name, Vector3 at, Vector3 size, const std::shared_ptr<Material>& m) {
        GameObject* b = box(skeleton->transform(), name, at, size, m);
        auto* body = b->addComponent<Rigidbody>();
        body->setMass(0.1f);
        body->setIsKinematic(true);
        body->setDetectCollisions(false);
        // The primitive's unit cube, scaled to the part.
        auto* c = b->addComponent<BoxCollider>();
        c->setEnabled(false);
        return body;
    };
    Rigidbody* legs = bone("Legs", {0, 0.45f, 0}, {0.36f, 0.9f, 0.25f}, trousers);
    Rigidbody* body = bone("Body", {0, 1.2f, 0}, {0.46f, 0.6f, 0.28f}, shirt);
    Rigidbody* head = bone("Head", {0, 1.65f, 0}, {0.22f, 0.26f, 0.24f}, skin);
    auto hang = [](Rigidbody* part, Rigidbody* on, Vector3 localAnchor, float swing) {
        auto* j = part->gameObject()->addComponent<ConfigurableJoint>();
        j->setConnectedBody(on);
        j->setAnchor(localAnchor);
        j->setXMotion(ConfigurableJointMotion::Locked);
        j->setYMotion(ConfigurableJointMotion::Locked);
        j->setZMotion(ConfigurableJointMotion::Locked);
        j->setAngularXMotion(ConfigurableJointMotion::Limited);
        j->setAngularYMotion(ConfigurableJointMotion::Limited);
        j->setAngularZMotion(ConfigurableJointMotion::Limited);
        j->setAngularXLimits(-swing, swing);
        j->setAngularYLimit(swing * 0.5f);
        j->setAngularZLimit(swing * 0.5f);
    };
    hang(legs, body, {0, 0.5f, 0}, 40.0f);   // the hip, at the top of the legs (in their unit cube)
    hang(head, body, {0, -0.5f, 0}, 30.0f);  // the neck, at the bottom of the head
    auto* person = root->addComponent<Pedestrian>();
    person->speed = 1.3f;
    person->skeleton = skeleton;
    root->addComponent<DistanceDespawner>()->maxDistance = 150.0f;
    root->setLayerRecursively(LayerMask::nameToLayer("Entity"));
    return root;
}

// A stop line to place on a road in the world editor: a white bar across the lane and the marker
// that gives the nearest lane a "PointStop" where the map loads.
GameObject* buildRoadStop() {
    GameObject* g = nullptr;
    WorldObject* w = WorldKit::root(roadStop, g);
    box(g->transform(), "Line", {0, 0.02f, 0}, {3.5f, 0.02f, 0.4f}, material(Color(0.95f, 0.95f, 0.92f)));
    auto* marker = g->addComponent<RoadStopMarker>();
    marker->o = w;
    w->os.emplace_back(marker);
    return g;
}

// The traffic of a played map: the hub, the car spawner and the pedestrians.
GameObject* buildTraffic() {
    GameObject* root = GameObject::createTemplate("Traffic");
    root->addComponent<TrafficSimulation>();
    auto* spawner = root->addComponent<TrafficSpawner>();
    // Mostly cars; now and then a truck with its trailer.
    AiDriver* car = Resources::load<GameObject>(aiCar)->getComponent<AiDriver>();
    spawner->baseCar = {car, car, Resources::load<GameObject>(aiTruck)->getComponent<AiDriver>()};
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
    Resources::registerTemplate(aiTrailer, buildAiTrailer);
    Resources::registerTemplate(aiTruck, buildAiTruck);
    Resources::registerTemplate(pedestrian, buildPedestrian);
    Resources::registerTemplate(traffic, buildTraffic);
    for (const char* folder : {"Editor/Final/", "Editor/Objects/"}) Resources::registerTemplate(std::string(folder) + roadStop, buildRoadStop);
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
