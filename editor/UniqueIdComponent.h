#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// Base of the parts that are found again by a text id: placed world objects and their child
// elements, and vehicle mods, whose saved data is keyed by it.
class UniqueIdComponent : public engine::Behaviour {
public:
    std::string uid;
};
