#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// A bed: walking into its area asks whether to sleep; sleeping moves the clock on by the fatigue
// (at most 8 hours) and rests the driver. Offered once the tutorial is over (and in the editor).
class BedSleepPoint : public engine::Cloneable<BedSleepPoint> {
public:
    const char* typeName() const override { return "BedSleepPoint"; }
    static constexpr const char* triggerPath = "Areas/BedTrigger";

    engine::Ref<engine::Transform> areaPos;
    engine::Ref<engine::GameObject> trigger;

    void confirmSleep();
    void sleep();

    void start() override;
    void update() override;
};
