#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "environment/camera/CameraRig.h"
#include "vehicles/fleet/OrbitRig.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine
class VehicleUnit;

// The third-person view around a vehicle (or the player on foot): turned and zoomed by the camera
// input about an anchor ("Follow", made beside the rig on its first enable, so it moves with what the
// rig's parent is), kept out of walls and terrain by sphere probes, and out of the followed vehicle
// combination by pushing the camera back out behind it.
class OrbitCamera : public engine::Cloneable<OrbitCamera, CameraRig>, public OrbitRig {
public:
    float mouseSensitivity = 0.25f;
    float startAngleY = -10.0f;
    float minAngle = -30.0f;
    float maxAngle = 70.0f;
    float radius = 3.0f;
    float radiusCorrection = 0.25f;
    float minTargetDistance = 4.0f;
    float maxTargetDistance = 100.0f;
    float rotationCorrection = 0.25f;
    // Yaw measured from world forward instead of the followed object's heading.
    bool notAlign = false;
    float distance = 13.0f;
    float rotationX = 0.0f;
    float rotationY = -10.0f;
    float targetDistance = 13.0f;

    static constexpr int maxAttempts = 32;
    static constexpr int refineSteps = 6;
    static constexpr int sweepHits = 8;
    static constexpr float sweepLength = 999.0f;

    const char* typeName() const override { return "OrbitCamera"; }

    // A new, inactive orbit rig as a child of `parent`, `height` above and facing its forward; the
    // parent's centre plus that height is what it orbits. Activate it through CameraRig::activate.
    static OrbitCamera* create(engine::Transform* parent, float height = 2.0f, float orbitDistance = 13.0f,
                               const std::string& name = "Orbit");

    void setOrbit(float x, float y, float distanceToTarget) override;
    void resetView() override;
    float orbitDistance() const override { return distance; }
    float orbitTargetDistance() const override { return targetDistance; }
    void setOrbitDistance(float d) override { distance = targetDistance = d; }
    void resetOrbitView() override { resetView(); }

    // The anchor the rig orbits (null before the first enable).
    engine::Transform* anchor() const { return anchor_.get(); }
    VehicleUnit* followed() const;
    // Pitch raises the last frame's collision search made (0 when the view was clear at once).
    int lastRaises() const { return lastRaises_; }

    void onEnable() override;
    void lateUpdate() override;

private:
    engine::Quaternion probeRotation(float pitch) const;
    // The own-combination and obstacle sweeps: moves `p` as the probe says.
    void probe(engine::Vector3 target, engine::Vector3 f, engine::Vector3& p) const;
    bool overlaps(engine::Vector3 p) const;
    bool ownsCollider(const engine::GameObject* o) const;
    void placeCamera(engine::Vector3 p, engine::Vector3 target);

    engine::Ref<engine::Transform> anchor_;
    // The followed unit (held by its component base: the header stays light).
    engine::Ref<engine::Component> followed_;
    engine::Vector3 input_;
    engine::Vector3 baseForward_ = engine::Vector3::forward();
    int lastRaises_ = 0;
};
