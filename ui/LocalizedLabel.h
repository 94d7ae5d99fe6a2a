#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// Shows the translation of a fixed key in the UI text on its own object, each time it is enabled
// (a key changed while enabled shows at the next enabling).
class LocalizedLabel : public engine::Cloneable<LocalizedLabel> {
public:
    const char* typeName() const override { return "LocalizedLabel"; }

    std::string key;

    void onEnable() override;
};
