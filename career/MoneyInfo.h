#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// The currencies. The names "Money" and "Gems" are also those of analytics events and reward items.
enum class MoneyType : std::int32_t { None = 0, Money = 1, Gems = 2 };

// "None", "Money" or "Gems" (a number outside the enumeration as its decimal text).
std::string moneyTypeName(MoneyType type);

// One currency. Its balance lives in the current profile's integers under `id`, masked by a fixed
// offset; there is no copy in memory, so switching profiles switches balances at once.
struct MoneyInfo {
    MoneyType type = MoneyType::None;
    // Profile key of the balance.
    std::string id;
    // Resource path of the currency's icon, shown for rewards of it.
    std::string sprite;
    // The balance of a profile that has none stored yet.
    std::int32_t startValue = 10000;

    // The balance, never below -1000. Without a current profile: startValue.
    std::int32_t value() const;
    // Stores the balance in the profile (the profile's save cycle writes the file). Without a
    // current profile nothing is stored (logged).
    void setValue(std::int32_t balance) const;

    // Whether the balance covers the amount; when not, shows "no_enough_money". Nothing is spent.
    bool canAfford(std::int32_t amount) const;
    // Pays the amount when the balance covers it, reporting the purchase ("BuyItem" with the item
    // name, else the reason) and the spend (with the reason) to analytics. When the balance is too
    // small it shows "no_enough_money", changes nothing and returns false. An empty reason or item
    // name counts as none.
    bool spend(std::int32_t amount, std::string_view reason = {}, std::string_view itemName = {}) const;
    // Adds the amount and reports the earning; the balance holds at the largest (and smallest) 32-bit
    // value instead of wrapping.
    void earn(std::int32_t amount) const;

    // The fixed offset masking stored balances. Profiles depend on it: it never changes.
    static constexpr std::uint32_t storedOffset = 0x2D5E93A7u;
    // The balance floor of value().
    static constexpr std::int32_t lowestBalance = -1000;
};
