/*
 * Builds the texts of a bill row: a translated label for the player and an untranslated,
 * title-cased name for analytics. Both cope with a mod that is gone by leaving its names empty.
 */
#include "vehicles/workshop/ModPriceLine.h"

#include <cctype>

#include "core/text/Localization.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/VehicleMod.h"

namespace {

std::string pointName(const VehicleMod* mod) {
    const ModPoint* p = mod ? mod->modPoint() : nullptr;
    return p ? p->showName : std::string();
}

}  // namespace

std::string ModPriceLine::getLabel() const {
    const VehicleMod* m = mod.get();
    std::string label = Localization::translate(pointName(m));
    if (m && !m->showName.empty()) label += " : " + Localization::translate(m->showName);
    label += " : " + Localization::translate(item);
    return label;
}

std::string ModPriceLine::analyticsName() const {
    const VehicleMod* m = mod.get();
    // Point "wheel", mod "rim" and item "type" join to "wheelrim_type" and come out as
    // "Wheelrim_Type", since the underscore separates words.
    return toTitleCase(pointName(m) + (m ? m->showName : std::string()) + "_" + item);
}

std::string toTitleCase(const std::string& text) {
    std::string out = text;
    std::size_t i = 0;
    // Bytes from 0x80 up count as word characters, so a UTF-8 letter of several bytes does not
    // split its word.
    auto isWordChar = [](unsigned char c) { return std::isalnum(c) || c >= 0x80; };
    while (i < out.size()) {
        if (!isWordChar(static_cast<unsigned char>(out[i]))) {
            ++i;
            continue;
        }
        std::size_t end = i;
        bool allUpper = true;
        while (end < out.size() && isWordChar(static_cast<unsigned char>(out[end]))) {
            if (std::islower(static_cast<unsigned char>(out[end]))) allUpper = false;
            ++end;
        }
        // "ABS brake" becomes "ABS Brake". A word without lower-case letters, digits alone
        // included, is left as it is.
        if (!allUpper) {
            out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[i])));
            for (std::size_t k = i + 1; k < end; ++k)
                out[k] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[k])));
        }
        i = end;
    }
    return out;
}
