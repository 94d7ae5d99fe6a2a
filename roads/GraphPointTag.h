#pragma once
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"

// Route weights of AI vehicles by kind.
struct AIVehicleFilter {
    float car = 1.0f;
    float truck = 1.0f;
};

// A tag asset that graph nodes name by path ("AI/Path", "AI/" + name): route choices weigh the node
// by vehicle kind. Used as a resource template; on placed objects it exists only for graph authoring
// and is stripped when a map is prebuilt.
class GraphPointTag : public engine::Cloneable<GraphPointTag> {
public:
    const char* typeName() const override { return "GraphPointTag"; }

    AIVehicleFilter filter;
    engine::Color color = engine::Color(1, 1, 1, 1);
};
