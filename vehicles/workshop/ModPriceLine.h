#pragma once
#include <cstdint>
#include <string>

#include "engine/core/Ref.h"

class VehicleMod;

// One row of the workshop bill: the mod charged, what of it ("type", "height", "paint") and the price.
struct ModPriceLine {
    engine::Ref<VehicleMod> mod;
    std::string item;
    std::int32_t price = 0;

    // "<point> : <mod> : <item>" in the current language; the mod's part only when it has a name.
    std::string getLabel() const;
    // Point name, mod name and "_" + item, title-cased: the item named to the money spend.
    std::string analyticsName() const;
};

// Each word's first letter upper case and the rest lower case; words of capitals alone stay as they
// are. Anything that is not a letter or digit separates words.
std::string toTitleCase(const std::string& text);
