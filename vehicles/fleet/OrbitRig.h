#pragma once

namespace engine {
class GameObject;
}

// The orbit of a camera rig as the fleet and the workshop drive it: how far the view stands from
// what it circles, easing to a target distance, and its angles. The game's orbit camera implements
// it; a rig without one gets the fleet's own small orbit (SetOrbitCamera).
class OrbitRig {
public:
    virtual ~OrbitRig() = default;
    virtual float orbitDistance() const = 0;
    virtual float orbitTargetDistance() const = 0;
    // Current and target distance at once.
    virtual void setOrbitDistance(float distance) = 0;
    // Back to the start pose.
    virtual void resetOrbitView() = 0;
    // Orbit angles in degrees, the turn about the vertical first and the pitch second (as the game's
    // orbit camera takes them), with a target distance.
    virtual void setOrbit(float yaw, float pitch, float targetDistance) = 0;

    // The orbit of `rig`, the fleet's own added when it has none; null for no rig.
    static OrbitRig* of(engine::GameObject* rig);
};
