#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

// The attachment points of a scattered object's wires: when the scatterer places the object next to
// another one, each point gets a sagging wire (three levels of detail) to where the same point sits
// on the neighbour.
class ControlPointsGizmo : public engine::Cloneable<ControlPointsGizmo> {
public:
    const char* typeName() const override { return "ControlPointsGizmo"; }

    static constexpr int finestPoints = 15;
    static constexpr int levels = 3;
    static constexpr float lineWidth = 0.02f;

    std::vector<engine::Ref<engine::Transform>> points;
    float controlFactor = 1.0f;
    float controlAngle = 0.0f;

    // The wire's points from an attachment point to its target, `count` of them.
    static std::vector<engine::Vector3> wirePoints(engine::Vector3 from, engine::Vector3 to, int count, float controlFactor,
                                                   float controlAngle);
    // Replaces every wire below every point with wires towards the neighbour's pose. Frame thread.
    void buildCurves(engine::Vector3 position, engine::Quaternion rotation);
};
