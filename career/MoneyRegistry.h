#pragma once
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/MoneyInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// The one place that hands out the currencies and writes amounts as currency text. The scene that
// makes it keeps it across scene loads. Frame thread only.
class MoneyRegistry : public engine::Cloneable<MoneyRegistry>, public engine::SingleInstance<MoneyRegistry> {
public:
    // The currencies: one for Money and one for Gems.
    std::vector<MoneyInfo> moneys;

    const char* typeName() const override { return "MoneyRegistry"; }

    // Reads `moneys` from a data record (see Career/Currencies.json). A missing or invalid record is
    // logged and leaves the currencies as they are.
    bool configure(std::string_view resourcePath);

    // The currency of the type. The first call indexes `moneys` (a later entry of a type replaces an
    // earlier one); asking for a type without an entry is a configuration error: std::out_of_range.
    MoneyInfo& getMoney(MoneyType type);

    // The amount as currency text: "S1,234.00", "-S50.00", "S0.00" with S the translated "value"
    // when withSymbol is set, else the same without S. Two decimals, rounded half away from zero.
    static std::string formatMoney(float amount, bool withSymbol);

    void awake() override;
    void onDestroy() override;

private:
    bool indexed_ = false;
    std::map<MoneyType, MoneyInfo> byType_;
    // The symbol is translated once, at first use.
    std::optional<std::string> symbol_;
};
