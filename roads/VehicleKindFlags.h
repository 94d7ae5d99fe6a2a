#pragma once
#include "engine/core/Behaviour.h"

// The kinds a vehicle counts as for route choices (graph point tags weigh their nodes by kind). A
// data component on traffic vehicles; route queries take it by pointer, null meaning "no kind":
// such a walk always goes straight on.
class VehicleKindFlags : public engine::Cloneable<VehicleKindFlags> {
public:
    const char* typeName() const override { return "VehicleKindFlags"; }

    bool car = false;
    bool truck = false;
};
