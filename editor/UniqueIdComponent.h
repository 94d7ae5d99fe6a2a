#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// The identifier of a saved part, found again by it: on a placed object the id of its catalogue template,
// on a child element (road piece, road line, option) its name within its object, on a vehicle mod the
// key of its saved data.
class UniqueIdComponent : public engine::Cloneable<UniqueIdComponent> {
public:
    const char* typeName() const override { return "UniqueIdComponent"; }

    std::string uid;
};
