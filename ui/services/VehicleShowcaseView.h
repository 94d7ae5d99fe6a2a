#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"

namespace engine {
class Text;
}

// The shop's menu over the showroom: the shown vehicle's name, price and level, stepping through the
// shop's vehicles behind the screen transition, the paint swatches, buy and leave.
class VehicleShowcaseView : public engine::Cloneable<VehicleShowcaseView>, public engine::SingleInstance<VehicleShowcaseView> {
public:
    const char* typeName() const override { return "VehicleShowcaseView"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> valueText;
    // "level: n" while the player's level is below the vehicle's; empty otherwise.
    engine::Ref<engine::Text> lockText;

    void refresh();
    void prev();
    void next();
    void cancel();
    void buy();
    void paint(engine::Color color);

    void awake() override { claimInstance(); }
    void onEnable() override { refresh(); }
    void onDestroy() override { releaseInstance(); }

private:
    // Steps to the next (or previous) vehicle behind the screen transition.
    void step(bool forward);
};
