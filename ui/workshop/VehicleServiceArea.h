#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// The workshop's entrance in the world: driving into its trigger area takes the player into the
// workshop; leaving the workshop puts the player's vehicle at `exit`.
class VehicleServiceArea : public engine::Cloneable<VehicleServiceArea> {
public:
    const char* typeName() const override { return "VehicleServiceArea"; }
    static constexpr const char* triggerPath = "Areas/VehicleTrigger";

    // Where the trigger area goes.
    engine::Ref<engine::Transform> center;
    // Where the player's vehicle stands on leaving the workshop.
    engine::Ref<engine::Transform> exit;
    // The place trigger, made from its template when the area starts unless one is set.
    engine::Ref<engine::GameObject> trigger;

    void disableTrigger();
    void enableTrigger();

    void start() override;
    void update() override;
};
