#pragma once
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "career/LoadTypeInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/AnimationCurve.h"

// The load-type table and the price model: turns amounts, distances and player levels into contract
// prices and prices back into amounts. Weights are tonnes, distances the contract distance estimate,
// money a float. Operations that need a type's entry throw std::out_of_range for a type without one.
// Frame thread only.
class ContractPricing : public engine::Cloneable<ContractPricing>, public engine::SingleInstance<ContractPricing> {
public:
    // Money budget of a contract at level 0, and what each level adds.
    float priceLevelStart = 10000.0f;
    float priceLevelFactor = 0.0f;
    // Global price multiplier and the exponent applied to the distance.
    float priceFactor = 30.0f;
    float distancePricePow = 0.8f;
    // Kept with the settings; no rule reads them.
    float travelsPricePow = 1.2f;
    engine::AnimationCurve bulkPriceCurve;
    // One entry per load type offered, in table order.
    std::vector<LoadTypeInfo> infos;

    const char* typeName() const override { return "ContractPricing"; }

    // Reads the settings and the load-type table from a data record (see Career/ContractPricing.json).
    // A missing or invalid record is logged and leaves the settings as they are.
    bool configure(std::string_view resourcePath);

    // The entry of the type, or null. The first call indexes `infos`; later changes are not seen.
    const LoadTypeInfo* loadTypeInfo(LoadType type);

    float bulkForWeight(LoadType type, float tonnes);
    float weightOfBulk(LoadType type, float amount);
    // Units that one travel carries: the lesser of its weight and its bulk limit.
    float travelCapacity(LoadType type);
    int travelCount(LoadType type, float amount);
    float distanceFactor(float distance) const;
    float contractPrice(LoadType type, float amount, float distance);
    // The type's price-to-amount curve: value / type price factor, held within 0..199 units.
    float amountOnCurve(LoadType type, float value);
    float amountForPrice(LoadType type, float price, float distance);
    float levelBudget(int level) const;
    // An amount worth 0.75 to 1.5 of the level's budget at that distance.
    float randomAmountForLevel(LoadType type, int level, float distance);
    // Whether the last of the travels an amount needs carries more than 30 % of a travel.
    bool lastTravelFullEnough(LoadType type, float amount);
    // "12 P" for passengers, else the weight as "2.5 T".
    std::string amountLabel(LoadType type, float amount);
    // Passengers and cars are whole: rounded half to even; other amounts are kept as they are.
    static float countedAmount(LoadType type, float amount);

    // The highest amount a price converts into.
    static constexpr float maxCurveAmount = 199.0f;

    void awake() override;
    void onDestroy() override;

private:
    const LoadTypeInfo& requireInfo(LoadType type);
    void buildTable();

    bool tableBuilt_ = false;
    std::map<LoadType, LoadTypeInfo> table_;
};
