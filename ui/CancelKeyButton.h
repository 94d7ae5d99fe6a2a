#pragma once
#include <functional>

#include "engine/core/Behaviour.h"

// On a button: the cancel key (Escape; the back key on a phone) presses it, as long as it is the
// most recently enabled of the enabled cancel buttons, no tutorial step holds the screen and no key
// is being assigned.
class CancelKeyButton : public engine::Cloneable<CancelKeyButton> {
public:
    const char* typeName() const override { return "CancelKeyButton"; }

    // The tutorial answers true while one of its steps is active (it then owns the cancel key).

    // The button that the cancel key presses now, or null.
    static CancelKeyButton* topmost();

    void onEnable() override;
    void onDisable() override;
    void update() override;
};
