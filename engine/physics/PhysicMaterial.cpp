/*
 * Blends two surface values with the higher of the two sides' combine modes.
 */
#include "engine/physics/PhysicMaterial.h"

#include <algorithm>

namespace engine {

float PhysicMaterial::combine(float a, float b, PhysicMaterialCombine ma, PhysicMaterialCombine mb) {
    // Average 0.6 meeting Multiply 0.5 multiplies, giving 0.3.
    switch (std::max(ma, mb)) {
        case PhysicMaterialCombine::Minimum: return std::min(a, b);
        case PhysicMaterialCombine::Multiply: return a * b;
        case PhysicMaterialCombine::Maximum: return std::max(a, b);
        default: return (a + b) * 0.5f;
    }
}

}  // namespace engine
