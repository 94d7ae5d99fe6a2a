#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/Behaviour.h"

// Shows a price as currency text, or the translated "free" for nothing.
class PriceLabel : public engine::Cloneable<PriceLabel> {
public:
    // Where the text goes (the label's UI text once the screens exist); empty: nowhere.
    std::function<void(const std::string&)> valueText;

    const char* typeName() const override { return "PriceLabel"; }

    void setPrice(std::int32_t amount);
    // The text setPrice shows for the amount.
    static std::string priceText(std::int32_t amount);
};
