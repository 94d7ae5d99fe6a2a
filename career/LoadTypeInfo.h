#pragma once
#include <string>

#include "career/LoadType.h"

// What the economy knows of one load type: its display name, how it is priced and how much of it
// fits one travel. Amounts are in the type's units (passengers, cars or bulk units of bulkWeight kg).
struct LoadTypeInfo {
    LoadType type = LoadType::None;
    // Translation key of the type's display name.
    std::string showName;
    // Price of one unit relative to the other types.
    float priceFactor = 1.0f;
    // Kilograms of one unit; must be above 0.
    float bulkWeight = 1000.0f;
    // Kept with the data; no rule reads them.
    float minBulk = 0.0f;
    float maxBulk = 0.0f;
    // Tonnes and units that one travel can carry.
    float oneTravelWeight = 30.0f;
    float oneTravelBulk = 30.0f;
};
