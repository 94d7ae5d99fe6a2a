#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vehicles/unit/CargoAreaType.h"

namespace engine {
class Animator;
class BoxCollider;
class GameObject;
}  // namespace engine
class VehicleUnit;

// A rectangle on the ground where one kind of unit must stand (a loading bay, a bus stop). Every
// physics step it lists the live units of its kind whose footprint corners all lie in its box, and
// shows through its animator whether its owner counts it as satisfied; an arrow runs along it
// between its two end markers.
class ParkingArea : public engine::Cloneable<ParkingArea> {
public:
    const char* typeName() const override { return "ParkingArea"; }

    CargoAreaType type = CargoAreaType::None;
    engine::Ref<engine::BoxCollider> box;
    engine::Ref<engine::GameObject> front;
    engine::Ref<engine::GameObject> back;
    engine::Ref<engine::GameObject> arrow;
    // Metres per second and metres.
    float arowSpeed = 1.0f;
    float arrowSize = 1.0f;
    // +1 runs the arrow forward, -1 backward.
    int dir = 1;
    float arrowTime = 0.0f;
    // The units found inside in the last physics step.
    std::vector<engine::Ref<VehicleUnit>> vehicles;
    // Set by the area's owner; shown through the animator's "valid".
    bool valid = false;
    int tempLayer = -1;
    int tempLayerMask = 0;

    ParkingArea() = default;
    ParkingArea(const ParkingArea& other);

    void start() override;
    void update() override;
    void fixedUpdate() override;

    // Whether the unit is listed now.
    bool contains(const VehicleUnit* unit) const;
    // The parking test on its own (the physics step runs it).
    void findParked();

private:
    void ensureStarted();
    bool started_ = false;
};
