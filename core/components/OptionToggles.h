#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// Shows a stored choice on a row of toggles: when it starts, the toggle among its children (in
// hierarchy order) at the index stored under the integer setting `option` (0 when absent) is switched
// on. The toggles' own handlers store a new choice.
class OptionToggles : public engine::Cloneable<OptionToggles> {
public:
    const char* typeName() const override { return "OptionToggles"; }

    std::string option;

    void start() override;
};
