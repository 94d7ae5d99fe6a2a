#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Marks a trailer template that AI traffic vehicles tow: where its coupling point is, and which of
// its objects the towing vehicle's obstacle volume takes in so that traffic keeps clear of the
// trailer as well.
class AiAnchorMarker : public engine::Cloneable<AiAnchorMarker> {
public:
    const char* typeName() const override { return "AiAnchorMarker"; }

    // The trailer's coupling point (kingpin or drawbar eye).
    engine::Ref<engine::GameObject> anchor;
    // What the towing vehicle's obstacle volume adds.
    engine::Ref<engine::GameObject> aiObject;
};
