#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class VehicleMod;

// Base of every workshop mod panel: it is bound to one mod, shows its choice and can put the choice
// back to what was last stored.
class ModRevertButton : public engine::Cloneable<ModRevertButton> {
public:
    engine::Ref<VehicleMod> mod;

    const char* typeName() const override { return "ModRevertButton"; }

    virtual void bind(VehicleMod* m) { mod = m; }
    virtual void refreshFromMod() {}
    // Handler of the panel's revert button.
    void revert();
};
