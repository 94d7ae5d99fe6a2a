/*
 * Loads the configured currencies, hands them out by type and formats amounts as text. configure()
 * fills moneys, and the first getMoney() after it builds the byType_ index from that list.
 */
#include "career/MoneyRegistry.h"

#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/SettingsRecord.h"
#include "core/text/Localization.h"

void MoneyRegistry::awake() { claimInstance(); }

void MoneyRegistry::onDestroy() { releaseInstance(); }

bool MoneyRegistry::configure(std::string_view resourcePath) {
    // Entries are gathered aside, so a failed read leaves the current currencies untouched.
    std::vector<MoneyInfo> read;
    bool ok = readSettingsRecord(resourcePath, "currencies", [&](const nlohmann::json& j) {
        for (const auto& e : j.at("moneys")) {
            MoneyInfo m;
            std::string type = e.at("type").get<std::string>();
            if (type == "Money") m.type = MoneyType::Money;
            else if (type == "Gems") m.type = MoneyType::Gems;
            else throw std::runtime_error("unknown currency '" + type + "'");
            m.id = e.at("id").get<std::string>();
            if (m.id.empty()) throw std::runtime_error(type + " needs a profile key");
            m.sprite = e.value("sprite", std::string());
            // A missing startValue keeps the default set in MoneyInfo.
            m.startValue = e.value("startValue", m.startValue);
            read.push_back(std::move(m));
        }
    });
    if (!ok) return false;
    moneys = std::move(read);
    indexed_ = false;
    // Clearing the index destroys its entries, so references obtained from getMoney() must not be
    // kept across configure().
    byType_.clear();
    return true;
}

MoneyInfo& MoneyRegistry::getMoney(MoneyType type) {
    if (!indexed_) {
        indexed_ = true;
        // The index holds copies, and a later entry of the same type replaces an earlier one.
        // Edits to moneys after this point do not reach getMoney().
        for (const MoneyInfo& m : moneys) byType_[m.type] = m;
    }
    auto it = byType_.find(type);
    if (it == byType_.end()) throw std::out_of_range("No currency configured for " + moneyTypeName(type));
    return it->second;
}

std::string MoneyRegistry::formatMoney(float amount, bool withSymbol) {
    std::string symbol;
    if (withSymbol) {
        MoneyRegistry* r = instance;
        if (!r) symbol = Localization::translate("value");
        else {
            if (!r->symbol_) r->symbol_ = Localization::translate("value");
            symbol = *r->symbol_;
        }
    }
    // Handled before rounding, as llround has no defined result for NaN or infinity.
    if (std::isnan(amount)) return "NaN";
    if (std::isinf(amount)) return amount < 0 ? "-Infinity" : "Infinity";

    // A float times 100 is exact in a double, so the rounding sees the amount's true value. Floats
    // this large have no fraction.
    double magnitude = std::fabs(static_cast<double>(amount));
    std::string digits;
    long long cents = 0;
    if (magnitude < 1e15) {
        // Rounding to whole cents first carries over correctly: 1234.5 becomes 123450, split into
        // "1234" and 50, while 0.999 becomes 100, split into "0" plus a carry, giving "1" and 0.
        long long total = std::llround(magnitude * 100.0);
        digits = std::to_string(total / 100);
        cents = total % 100;
    } else {
        char buffer[64];
        std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
        digits = buffer;
    }
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in wherever the digits left are a multiple of three: "1234" gets one before
        // the 2, giving "1,234".
        if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ',';
        grouped += digits[i];
    }
    // An amount that rounds to zero is written without a sign.
    bool negative = amount < 0 && (cents != 0 || digits != "0");
    char decimals[8];
    std::snprintf(decimals, sizeof decimals, ".%02lld", cents);
    return (negative ? "-" : "") + symbol + grouped + decimals;
}
