#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// Keeps `view` active exactly while developer mode is on. Put it outside the view it switches.
class DeveloperOnlyView : public engine::Cloneable<DeveloperOnlyView> {
public:
    const char* typeName() const override { return "DeveloperOnlyView"; }

    engine::Ref<engine::GameObject> view;

    void update() override;
};
