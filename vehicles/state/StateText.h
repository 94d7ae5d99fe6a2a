#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

// A dashboard or HUD text that shows one string of the driven vehicle's object state store
// ("GearText", "SpeedText", ...). With no vehicle driven it keeps what it last showed.
class StateText : public engine::Cloneable<StateText> {
public:
    const char* typeName() const override { return "StateText"; }

    // Key of the string in the store; an absent key shows an empty text.
    std::string state;
    engine::Ref<engine::Text> text;

    void update() override;
};
