#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "career/MoneyInfo.h"
#include "engine/core/Behaviour.h"

// Shows a currency's balance as currency text, rewritten only when the balance changes.
class MoneyLabel : public engine::Cloneable<MoneyLabel> {
public:
    MoneyType moneyType = MoneyType::Money;
    // Where the text goes (the label's UI text once the screens exist); empty: nowhere.
    std::function<void(const std::string&)> text;

    const char* typeName() const override { return "MoneyLabel"; }

    void update() override;
    // Button handler: in developer mode adds 100000 to the balance (no analytics).
    void press();

private:
    // Nothing shown yet: the first frame always writes.
    std::optional<std::int32_t> shown_;
};
