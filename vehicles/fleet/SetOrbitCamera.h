#pragma once
#include "engine/core/Behaviour.h"
#include "vehicles/fleet/OrbitRig.h"

// The orbit rig of a vehicle set's preview until the game's own orbit camera takes over (the fleet
// reaches rigs only through OrbitRig). It circles its parent at `distance`, easing towards
// `targetDistance`, at the orbit angles set last.
class SetOrbitCamera : public engine::Cloneable<SetOrbitCamera>, public OrbitRig {
public:
    const char* typeName() const override { return "SetOrbitCamera"; }

    float distance = 10.0f;
    float targetDistance = 10.0f;
    float startAngleY = 0.0f;
    // Orbit angles in degrees: pitch about x, heading about y.
    float rotationX = 0.0f;
    float rotationY = 0.0f;
    // Metres per second the distance eases by.
    float zoomSpeed = 20.0f;

    void resetView();
    void setOrbit(float yaw, float pitch, float target) override;
    float orbitDistance() const override { return distance; }
    float orbitTargetDistance() const override { return targetDistance; }
    void setOrbitDistance(float d) override { distance = targetDistance = d; }
    void resetOrbitView() override { resetView(); }
    void lateUpdate() override;

    // The rig's component, added when missing with its distance taken from the rig's offset.
    static SetOrbitCamera* of(engine::GameObject* rig);

private:
    void place();
};
