#pragma once
#include <functional>
#include <optional>

#include "engine/core/Behaviour.h"

// Shows fatigue on a fill bar in steps of 0.02, so the bar is not refilled every frame.
class SleepBar : public engine::Cloneable<SleepBar> {
public:
    // The fill bar's setValue once the screens exist; empty: nowhere.
    std::function<void(float)> barView;

    const char* typeName() const override { return "SleepBar"; }

    void update() override;
    // Button handler: in developer mode sets fatigue to 0.
    void press();

private:
    // Nothing shown yet: the first frame always writes.
    std::optional<int> shownStep_;
};
