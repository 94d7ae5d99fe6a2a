/*
 * Converts between amount, weight, number of travels and price for each load type, using a table
 * built from the configured entries on first lookup. Prices grow linearly with the amount and by a
 * power of the distance; amountForPrice runs the same formula backwards, which lets a level's
 * budget be turned into an amount. Calculations that need an entry go through requireInfo, which
 * throws for an unlisted type, so callers must be ready to catch. Loading new settings discards
 * the table and with it the pointers handed out earlier.
 */
#include "career/ContractPricing.h"

#include <cmath>
#include <iomanip>
#include <locale>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

#include "career/SettingsRecord.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

using engine::Log;
using engine::Mathf;

void ContractPricing::awake() {
    claimInstance();
    // One line per type: what a full travel over 100 km pays, and how much that travel is.
    for (const LoadTypeInfo& info : infos) {
        float capacity = travelCapacity(info.type);
        Log::info(loadTypeName(info.type), ": ", contractPrice(info.type, capacity, 100.0f), " ",
                  amountLabel(info.type, capacity));
    }
}

void ContractPricing::onDestroy() { releaseInstance(); }

bool ContractPricing::configure(std::string_view resourcePath) {
    // Read into a copy first, so a bad file changes nothing.
    struct {
        float priceLevelStart, priceLevelFactor, priceFactor, distancePricePow, travelsPricePow;
        std::vector<LoadTypeInfo> infos;
    } read{};
    bool ok = readSettingsRecord(resourcePath, "contract pricing", [&](const nlohmann::json& j) {
        // The general factors keep their present values when absent, but loadTypes is required and
        // replaces the whole list rather than merging into it.
        read.priceLevelStart = j.value("priceLevelStart", priceLevelStart);
        read.priceLevelFactor = j.value("priceLevelFactor", priceLevelFactor);
        read.priceFactor = j.value("priceFactor", priceFactor);
        read.distancePricePow = j.value("distancePricePow", distancePricePow);
        read.travelsPricePow = j.value("travelsPricePow", travelsPricePow);
        for (const auto& e : j.at("loadTypes")) {
            LoadTypeInfo info;
            std::string name = e.at("type").get<std::string>();
            auto type = parseLoadType(name);
            if (!type) throw std::runtime_error("unknown load type '" + name + "'");
            info.type = *type;
            info.showName = e.at("showName").get<std::string>();
            info.priceFactor = e.value("priceFactor", info.priceFactor);
            info.bulkWeight = e.at("bulkWeight").get<float>();
            info.minBulk = e.value("minBulk", info.minBulk);
            info.maxBulk = e.value("maxBulk", info.maxBulk);
            info.oneTravelWeight = e.value("oneTravelWeight", info.oneTravelWeight);
            info.oneTravelBulk = e.value("oneTravelBulk", info.oneTravelBulk);
            // A zero weight makes every bulk count infinite.
            if (!(info.bulkWeight > 0.0f)) throw std::runtime_error(name + " needs a bulkWeight above 0");
            for (const auto& other : read.infos)
                if (other.type == info.type) throw std::runtime_error(name + " is listed twice");
            read.infos.push_back(std::move(info));
        }
    });
    if (!ok) return false;
    priceLevelStart = read.priceLevelStart;
    priceLevelFactor = read.priceLevelFactor;
    priceFactor = read.priceFactor;
    distancePricePow = read.distancePricePow;
    travelsPricePow = read.travelsPricePow;
    infos = std::move(read.infos);
    // The table holds copies of the entries, so it has to be rebuilt; otherwise lookups would go
    // on using the old values.
    tableBuilt_ = false;
    table_.clear();
    return true;
}

void ContractPricing::buildTable() {
    tableBuilt_ = true;
    for (const LoadTypeInfo& info : infos) {
        // emplace does not overwrite, so the earlier entry stays. configure rejects duplicates
        // itself; this covers a list filled in another way.
        if (!table_.emplace(info.type, info).second)
            Log::error("Load type ", loadTypeName(info.type), " has two entries; the first one is used");
    }
}

// The pointer leads into the table and is valid until the next successful configure. Null means
// the type has no entry.
const LoadTypeInfo* ContractPricing::loadTypeInfo(LoadType type) {
    if (!tableBuilt_) buildTable();
    auto it = table_.find(type);
    return it == table_.end() ? nullptr : &it->second;
}

const LoadTypeInfo& ContractPricing::requireInfo(LoadType type) {
    if (const LoadTypeInfo* info = loadTypeInfo(type)) return *info;
    throw std::out_of_range("No pricing entry for load type " + loadTypeName(type));
}

// bulkWeight is in kilograms per unit, hence the division by 1000: at 500 kg a unit, 20 tonnes are
// 20 / 0.5 = 40 units.
float ContractPricing::bulkForWeight(LoadType type, float tonnes) { return tonnes / (requireInfo(type).bulkWeight / 1000.0f); }

float ContractPricing::weightOfBulk(LoadType type, float amount) { return requireInfo(type).bulkWeight / 1000.0f * amount; }

float ContractPricing::travelCapacity(LoadType type) {
    const LoadTypeInfo& info = requireInfo(type);
    // Whichever limit is reached first counts: if the weight allows 40 units but oneTravelBulk is
    // 30, a travel carries 30.
    return Mathf::min(bulkForWeight(type, info.oneTravelWeight), info.oneTravelBulk);
}

// A started travel counts as a whole one: 70 units at 30 per travel are 2.33, so 3.
int ContractPricing::travelCount(LoadType type, float amount) { return Mathf::ceilToInt(amount / travelCapacity(type)); }

float ContractPricing::distanceFactor(float distance) const { return std::pow(distance, distancePricePow); }

// Cars and passengers come only in whole numbers; other loads keep their fraction.
float ContractPricing::countedAmount(LoadType type, float amount) {
    return type == LoadType::Car || type == LoadType::Passanger ? Mathf::round(amount) : amount;
}

float ContractPricing::contractPrice(LoadType type, float amount, float distance) {
    // With factor 2, exponent 0.5, distance 100 and 30 units of a type with factor 1.5, the price
    // is 2 * 10 * 45 = 900.
    return priceFactor * distanceFactor(distance) * (countedAmount(type, amount) * requireInfo(type).priceFactor);
}

float ContractPricing::amountOnCurve(LoadType type, float value) {
    // The line through (i * factor, i) for i = 0..199, held at its ends outside that range.
    float factor = requireInfo(type).priceFactor;
    // A type that pays nothing has no amount matching a price, and the division below would fail.
    if (factor == 0.0f) return 0.0f;
    return Mathf::clamp(value / factor, 0.0f, maxCurveAmount);
}

float ContractPricing::amountForPrice(LoadType type, float price, float distance) {
    // Undoes contractPrice: 900 / (2 * 10) = 45, then 45 / 1.5 = 30 units. Rounding and the
    // curve's upper limit can make the result's price differ from the one asked for.
    return countedAmount(type, amountOnCurve(type, price / (priceFactor * distanceFactor(distance))));
}

float ContractPricing::levelBudget(int level) const { return priceLevelStart + static_cast<float>(level) * priceLevelFactor; }

float ContractPricing::randomAmountForLevel(LoadType type, int level, float distance) {
    // The spread is applied to the budget, not the amount: a budget of 250 becomes a price between
    // 187.5 and 375 before it is converted.
    return amountForPrice(type, engine::Random::range(0.75f, 1.5f) * levelBudget(level), distance);
}

bool ContractPricing::lastTravelFullEnough(LoadType type, float amount) {
    float capacity = travelCapacity(type);
    // What is left after the full travels: 70 units at a capacity of 30 leave 10, above the
    // threshold of 9, while 68 leave 8 and fail.
    float rest = amount - std::floor(amount / capacity) * capacity;
    return rest > 0.3f * capacity;
}

std::string ContractPricing::amountLabel(LoadType type, float amount) {
    if (type == LoadType::Passanger) return std::to_string(Mathf::truncToInt(amount)) + " P";
    std::ostringstream s;
    // The classic locale keeps the decimal point whatever the global locale is: 30 units of 500 kg
    // read "15.0 T".
    s.imbue(std::locale::classic());
    s << std::fixed << std::setprecision(1) << weightOfBulk(type, amount) << " T";
    return s.str();
}
