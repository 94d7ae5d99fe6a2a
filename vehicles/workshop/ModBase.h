#pragma once
#include "editor/UniqueIdComponent.h"
#include "vehicles/unit/ModData.h"

// Base of everything a vehicle unit stores in its data block by uid: its state goes into a mod data
// dictionary on save and comes back from one on load.
class ModBase : public UniqueIdComponent {
public:
    virtual void load(const ModData& /*data*/) {}
    virtual void save(ModData& /*data*/) {}
};
