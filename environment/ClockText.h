#pragma once
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "engine/core/Behaviour.h"

// Shows the game clock's hour of day as "7:5", rewritten only when the hour or minute changes.
class ClockText : public engine::Cloneable<ClockText> {
public:
    // Where the text goes (the label's UI text once the screens exist); empty: nowhere.
    std::function<void(const std::string&)> text;

    const char* typeName() const override { return "ClockText"; }

    void update() override;
    // Button handler: in developer mode moves the clock on by one hour.
    void press();

private:
    // Nothing shown yet: the first frame always writes.
    std::optional<std::pair<int, int>> shown_;
};
