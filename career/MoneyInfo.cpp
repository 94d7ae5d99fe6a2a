/*
 * Reads, checks and changes a currency balance held in the current profile. spend() and earn()
 * both start from value(), compute the new balance in 64 bits and pass it through saturated() to
 * setValue(), which masks it. Analytics calls are wrapped so that a standard exception from them
 * is logged and the balance change stands.
 */
#include "career/MoneyInfo.h"

#include <algorithm>
#include <cstdint>
#include <exception>

#include "career/CareerHost.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/ProfileManager.h"
#include "engine/core/Log.h"
#include "engine/services/AnalyticsService.h"
#include "core/text/Localization.h"

using engine::AnalyticsService;
using engine::Log;

namespace {

// Two's-complement wrapping, without the undefined signed overflow.
std::int32_t wrapAdd(std::int32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + b);
}
std::int32_t wrapSub(std::int32_t a, std::uint32_t b) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - b);
}

// Balances hold at the ends of the 32-bit range instead of wrapping round to the other end.
std::int32_t saturated(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
}

void refuse() { host<CareerHost>().showOk(Localization::translate("no_enough_money")); }

}  // namespace

std::string moneyTypeName(MoneyType type) {
    switch (type) {
        case MoneyType::None: return "None";
        case MoneyType::Money: return "Money";
        case MoneyType::Gems: return "Gems";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

std::int32_t MoneyInfo::value() const {
    ProfileStore* p = ProfileManager::currentStore();
    // The default is masked as well, so unmasking a missing entry yields exactly startValue.
    std::int32_t balance = p ? wrapAdd(p->getInt(id, wrapSub(startValue, storedOffset)), storedOffset) : startValue;
    // The floor applies on reading only; the stored number is left alone. A stored balance of
    // -5000 reads as -1000, and earning 500 then stores -500.
    return std::max(balance, lowestBalance);
}

void MoneyInfo::setValue(std::int32_t balance) const {
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) {
        Log::warning("No profile loaded: the ", moneyTypeName(type), " balance is not stored");
        return;
    }
    p->setInt(id, wrapSub(balance, storedOffset));
}

// A refusal opens a message, so this is not a silent test to be polled every frame.
bool MoneyInfo::canAfford(std::int32_t amount) const {
    if (value() >= amount) return true;
    refuse();
    return false;
}

bool MoneyInfo::spend(std::int32_t amount, std::string_view reason, std::string_view itemName) const {
    std::int32_t balance = value();
    if (balance < amount) {
        refuse();
        return false;
    }
    std::string currency = moneyTypeName(type);
    // A purchase without an item name is reported under its reason; with both empty, neither event
    // is sent.
    std::string_view item = itemName.empty() ? reason : itemName;
    // Analytics never stops a payment.
    if (!item.empty()) {
        Log::info("Analytics BuyItem: ", item);
        try {
            AnalyticsService::instance().logEvent("BuyItem", AnalyticsService::kParameterItemName, item);
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
    }
    if (!reason.empty()) {
        Log::info("Analytics SpentVirtualCurrency: ", currency, " ", reason, " = ", amount);
        try {
            AnalyticsService::instance().spendVirtualCurrency(reason, currency, amount);
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
    }
    // Widened before subtracting, so a negative amount cannot overflow 32 bits before the clamp.
    setValue(saturated(static_cast<std::int64_t>(balance) - amount));
    return true;
}

void MoneyInfo::earn(std::int32_t amount) const {
    // The balance is stored before the report, so it is already in the profile if analytics fails.
    setValue(saturated(static_cast<std::int64_t>(value()) + amount));
    std::string currency = moneyTypeName(type);
    Log::info("Analytics EarnVirtualCurrency: ", currency, " ", amount);
    try {
        AnalyticsService::instance().earnVirtualCurrency(currency, amount);
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}
