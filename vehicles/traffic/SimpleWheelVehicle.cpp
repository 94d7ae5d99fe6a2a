/*
 * Moves a traffic car without simulating its wheels: drive() writes velocity and turn rate
 * straight to the Rigidbody, while update() sets the body on the ground and poses the visible
 * wheels. start() measures wheel radius, ground offset and rest rotations from the meshes, and the
 * ground search and the wheel posing rely on those figures. drive() leaves yawRate behind for
 * update(), which turns the steered wheels by it. Without a Rigidbody drive() still switches the
 * lamps, but update() does nothing.
 */
#include "vehicles/traffic/SimpleWheelVehicle.h"

#include <algorithm>
#include <cmath>

#include "core/runtime/GameUtils.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/math/Mathf.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"

using namespace engine;

namespace {
void switchLight(const Ref<Light>& light, bool on) {
    if (Light* l = light.get(); l && l->enabled() != on) l->setEnabled(on);
}
}  // namespace

// Copies the settings only; the body, the measured wheel data and the running counters start from
// their defaults, so a copy measures its own wheels.
SimpleWheelVehicle::SimpleWheelVehicle(const SimpleWheelVehicle& other)
    : Cloneable<SimpleWheelVehicle>(other),
      wheels(other.wheels),
      meshWheels(other.meshWheels),
      steerWheels(other.steerWheels),
      centerOfMass(other.centerOfMass),
      torque(other.torque),
      brakeTorque(other.brakeTorque),
      steerAngle(other.steerAngle),
      brakeLight(other.brakeLight),
      leftArrowLight(other.leftArrowLight),
      rightArrowLight(other.rightArrowLight),
      sound(other.sound),
      lowSoundPitch(other.lowSoundPitch),
      highSoundPitch(other.highSoundPitch) {}

void SimpleWheelVehicle::start() {
    // Wheels and meshes pair up by index, so entries beyond the shorter list are ignored.
    size_t n = std::min(wheels.size(), meshWheels.size());
    isSteerWheel.assign(n, false);
    for (int i : steerWheels)
        if (i >= 0 && static_cast<size_t>(i) < n) isSteerWheel[static_cast<size_t>(i)] = true;
    wheelRestRotations.assign(n, Quaternion::identity());
    Rigidbody* rb = body.get();
    Transform* frame = rb ? rb->transform() : transform();
    for (size_t i = 0; i < n; ++i) {
        WheelCollider* w = wheels[i].get();
        GameObject* mesh = meshWheels[i].get();
        if (!w || !mesh) continue;
        w->transform()->setPositionAndRotation(mesh->transform()->position(), mesh->transform()->rotation());
        wheelRadius = w->radius;
        // With a radius of 0.3 and a wheel centre at y = -0.2 in the body's frame, the origin
        // rides 0.3 - (-0.2) = 0.5 above the ground. The last complete pair decides this and the
        // radius.
        groundOffset = w->radius - frame->inverseTransformPoint(mesh->transform()->position()).y;
        wheelRestRotations[i] = mesh->transform()->localRotation();
        w->gameObject()->setActive(false);
    }
    if (rb) rb->setCenterOfMass(centerOfMass);
    if (AudioSource* s = sound.get()) s->play();
}

void SimpleWheelVehicle::onEnable() {
    body = getComponent<Rigidbody>();
    Vector3 p;
    Quaternion q;
    if (findGroundPose(p, q)) transform()->setPositionAndRotation(p, q);
}

bool SimpleWheelVehicle::findGroundPose(Vector3& position, Quaternion& rotation) const {
    Rigidbody* rb = body.get();
    // Without a body the outputs stay untouched; callers use them only when the result is true.
    if (!rb) return false;
    position = rb->position();
    rotation = rb->rotation();
    PhysicsWorld* world = PhysicsWorld::find();
    if (!world) return false;
    // Every layer, but not the car itself: its own colliders may reach below the ray's start.
    for (const RaycastHit& hit : world->raycastAll(position + Vector3(0, 0.5f, 0), Vector3::down(), 5.0f, ~0)) {
        if (hit.rigidbody == rb) continue;
        position = hit.point + Vector3(0, groundOffset, 0);
        // Flattening the heading onto the slope keeps the car's direction while its up axis
        // follows the ground normal. A heading almost parallel to the normal leaves no direction
        // to look along.
        Vector3 forward = Vector3::projectOnPlane(rotation * Vector3::forward(), hit.normal);
        if (forward.sqrMagnitude() < 1e-8f) return false;
        rotation = Quaternion::lookRotation(forward, hit.normal);
        return true;
    }
    return false;
}

void SimpleWheelVehicle::drive(float steer, float throttle, float brake, float, int indicator) {
    // Non-finite inputs count as zero, so a NaN from the driver does not spread into the velocity
    // or the wheel rotations.
    float t = Mathf::clamp01(std::isfinite(throttle) ? throttle : 0.0f);
    float b = Mathf::clamp01(std::isfinite(brake) ? brake : 0.0f);
    yawRate = steerAngle * (std::isfinite(steer) ? steer : 0.0f);
    if (b > 0.0f) timeSinceBrake = 0.0f;
    else timeSinceBrake += Time::deltaTime();
    // The lamp stays lit for 0.3 s after the last braking call, which bridges short gaps in the
    // brake input.
    switchLight(brakeLight, timeSinceBrake < 0.3f);
    // Dark for the first 0.3 s of each 0.6 s period, lit for the rest: time 0.7 gives 0.1 (dark),
    // 1.0 gives 0.4 (lit).
    bool blink = std::fmod(Time::time(), 0.6f) > 0.3f;
    switchLight(leftArrowLight, indicator < 0 && blink);
    switchLight(rightArrowLight, indicator >= 1 && blink);

    Rigidbody* rb = body.get();
    if (!rb) return;
    float mass = rb->mass();
    // At 10 m/s with mass 1000, full throttle and torque 2000, one call adds 2000 / 1000 * 0.25 =
    // 0.5 m/s. The floor of zero lets braking stop the car but not reverse it.
    float speed = std::max(0.0f, rb->velocity().magnitude() + (t * torque - b * brakeTorque) / mass * 0.25f);
    rb->setVelocity(std::isfinite(speed) ? transform()->forward() * speed : Vector3::zero());
    rb->setAngularVelocity(Vector3::up() * (yawRate * 0.1f));
}

float SimpleWheelVehicle::pitchFor(float speed) const {
    // 10 m/s is 36 km/h, so the default pitches give 0.8 + 0.36 * 0.8 = 1.088.
    return Mathf::lerp(lowSoundPitch, highSoundPitch, Mathf::clamp01(speed * 3.6f / 100.0f));
}

void SimpleWheelVehicle::update() {
    Rigidbody* rb = body.get();
    if (!rb) return;
    Vector3 p;
    Quaternion q;
    if (GameUtils::everyNthFrame(frameCounter, 6) && findGroundPose(p, q)) {
        rb->movePosition(p);
        rb->moveRotation(q);
    }
    float speed = rb->velocity().magnitude();
    if (!std::isfinite(speed)) speed = 0.0f;
    if (wheelRadius > 0.0f) spinAngle = std::fmod(spinAngle + speed / wheelRadius, 360.0f);
    Vector3 up = rb->transform()->up();
    // The rest rotations are empty until start() has run, so no wheel is posed before that;
    // isSteerWheel has the same length.
    for (size_t i = 0; i < wheelRestRotations.size() && i < meshWheels.size(); ++i) {
        GameObject* mesh = meshWheels[i].get();
        if (!mesh) continue;
        Transform* t = mesh->transform();
        // Starting from the rest rotation each frame keeps steering and spin from piling up.
        // Steering comes first, so that the spin then turns about the already steered axle.
        t->setLocalRotation(wheelRestRotations[i]);
        if (isSteerWheel[i]) t->rotate(up, yawRate, Space::World);
        t->rotate(Vector3::right(), spinAngle, Space::Self);
    }
    if (AudioSource* s = sound.get()) s->setPitch(pitchFor(speed));
}
