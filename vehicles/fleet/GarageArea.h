#pragma once
#include <string>

#include "career/MapPoint.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// A garage's map point: the spots where the chosen vehicle, the chosen trailer and the player are
// put, and a player trigger ("Areas/PlayerTrigger") that opens the garage picker. On the map its
// panel is the garage's upgrade panel; the GPS and fast travel lead to its vehicle spot.
class GarageArea : public engine::Cloneable<GarageArea, MapPoint> {
public:
    const char* typeName() const override { return "GarageArea"; }

    engine::Ref<engine::Transform> center;
    engine::Ref<engine::Transform> vehicleCenter;
    engine::Ref<engine::Transform> trailerCenter;
    engine::Ref<engine::Transform> playerAreaPos;
    // Made when the garage wakes.
    engine::Ref<engine::GameObject> playerTrigger;

    GarageArea() = default;
    GarageArea(const GarageArea& other);

    PointKind getKind() const override { return PointKind::Garage; }
    std::string displayName() const override;

    void awake() override;
    void update() override;
};
