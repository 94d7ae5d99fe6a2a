#pragma once
#include <string>

#include "career/LoadType.h"

// What a unit reads of the vehicle set it belongs to. The set implements it; a unit without one
// (a loose template copy) skips everything that needs it.
class VehicleGroup {
public:
    virtual ~VehicleGroup() = default;
    // Own index in the fleet; -1 for a catalogue template or a temporary set, which are never stored.
    virtual int ownIndex() const = 0;
    // Bit value 1: each unit's pose, coupling, contract and load; bit value 2: its component data.
    virtual int saveMask() const = 0;
    virtual std::string displayName() const = 0;
    virtual bool acceptsLoad(LoadType type) const = 0;
};
