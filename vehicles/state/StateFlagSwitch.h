#pragma once
#include <string>

#include "core/persistence/ObjectStateStore.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

// Base of the parts that follow one bool of the vehicle's object state store. Without a store among
// its parents the flag counts as on, so a part placed on its own shows and works.
class StateFlagSwitch : public engine::Cloneable<StateFlagSwitch> {
public:
    // Name of the bool (or, for a gauge, the float) read from the store.
    std::string state;

    StateFlagSwitch() = default;
    // A copy finds its own store when it starts.
    StateFlagSwitch(const StateFlagSwitch& other) : Cloneable<StateFlagSwitch>(other), state(other.state) {}
    const char* typeName() const override { return "StateFlagSwitch"; }

    // Subclasses run this first in their own start.
    void start() override;
    bool isStateOn() const;
    ObjectStateStore* store() const { return store_.get(); }

    // The nearest store on the component's object or above it, or null.
    static ObjectStateStore* findStore(const engine::Component& c);

protected:
    engine::Ref<ObjectStateStore> store_;
};
