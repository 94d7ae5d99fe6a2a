#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// A garage's map point: the spots where the chosen vehicle, the chosen trailer and the player are
// put, and a player trigger ("Areas/PlayerTrigger") that opens the garage picker.
class GarageArea : public engine::Cloneable<GarageArea> {
public:
    const char* typeName() const override { return "GarageArea"; }

    static constexpr int kind = 3;

    engine::Ref<engine::Transform> center;
    engine::Ref<engine::Transform> vehicleCenter;
    engine::Ref<engine::Transform> trailerCenter;
    engine::Ref<engine::Transform> playerAreaPos;
    // Made when the garage wakes.
    engine::Ref<engine::GameObject> playerTrigger;

    GarageArea() = default;
    GarageArea(const GarageArea& other);

    int getKind() const { return kind; }
    std::string displayName() const;

    void awake() override;
    void update() override;
};
