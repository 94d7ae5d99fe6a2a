#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class TrailerCoupler;

// A coupling point of a coupler (the fifth wheel's jaw, a tow hitch): a trailer's kingpin or
// drawbar eye goes to this object's position. While enabled it is listed by the first coupler on
// its object or above it.
class CouplingAnchor : public engine::Cloneable<CouplingAnchor> {
public:
    CouplingAnchor() = default;
    // A copy registers with the coupler of its own tree when it is enabled.
    CouplingAnchor(const CouplingAnchor& other);
    const char* typeName() const override { return "CouplingAnchor"; }

    void onEnable() override;
    void onDisable() override;

private:
    engine::Ref<TrailerCoupler> registeredWith_;
};
