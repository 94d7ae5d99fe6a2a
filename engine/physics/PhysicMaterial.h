#pragma once

namespace engine {

// How two materials' values combine; where the two differ, the higher mode wins
// (Maximum > Multiply > Minimum > Average).
enum class PhysicMaterialCombine { Average = 0, Minimum = 1, Multiply = 2, Maximum = 3 };

// Surface of a collider. The solver uses one friction per contact: dynamicFriction while sliding;
// staticFriction is kept for callers (Bullet has a single coefficient).
struct PhysicMaterial {
    float dynamicFriction = 0.6f;
    float staticFriction = 0.6f;
    float bounciness = 0.0f;
    PhysicMaterialCombine frictionCombine = PhysicMaterialCombine::Average;
    PhysicMaterialCombine bounceCombine = PhysicMaterialCombine::Average;

    static float combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb);
};

}  // namespace engine
