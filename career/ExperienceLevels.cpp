/*
 * Turns earned experience into player levels along an exponential curve and keeps both numbers in
 * the current profile. addXp drives it: it compares the total with xpForLevel, raises the level
 * through setLevel as often as the total allows and stores what is left. Without a profile the
 * level and experience read as 0 and writes are dropped.
 */
#include "career/ExperienceLevels.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>

#include "career/CareerHost.h"
#include "career/SettingsRecord.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/services/AnalyticsService.h"

using engine::Log;

namespace {
constexpr std::int64_t intMax = std::numeric_limits<std::int32_t>::max();
}

// Reads into copies and assigns them after the whole record has passed, so a bad record cannot
// leave half of its values behind. The two curve values are required; the others keep their
// present value when absent.
bool ExperienceLevels::configure(std::string_view resourcePath) {
    std::string readSprite = sprite;
    float readValue = valuePerXP;
    int readFastTravel = minLevelToFastTravel, readStart = levelUpStart;
    float readFactor = levelUpFactor;
    bool ok = readSettingsRecord(resourcePath, "experience settings", [&](const nlohmann::json& j) {
        readSprite = j.value("sprite", readSprite);
        readValue = j.value("valuePerXP", readValue);
        readFastTravel = j.value("minLevelToFastTravel", readFastTravel);
        readStart = j.at("levelUpStart").get<int>();
        readFactor = j.at("levelUpFactor").get<float>();
        // Written as a negation so that NaN is refused too; xpFromValue divides by this value.
        if (!(readValue > 0.0f)) throw std::runtime_error("valuePerXP must be above 0");
    });
    if (!ok) return false;
    sprite = readSprite;
    valuePerXP = readValue;
    minLevelToFastTravel = readFastTravel;
    levelUpStart = readStart;
    levelUpFactor = readFactor;
    return true;
}

void ExperienceLevels::awake() {
    claimInstance();
    std::string line = "Level up xp: ";
    for (int i = 0; i < 20; ++i) line += std::to_string(xpForLevel(i)) + ", ";
    Log::info(line);
}

void ExperienceLevels::onDestroy() { releaseInstance(); }

// With the default curve level 0 needs 100, level 1 needs 150 and level 3 needs 338, rounded from
// 337.5.
int ExperienceLevels::xpForLevel(int level) const {
    float v = static_cast<float>(levelUpStart) * std::pow(levelUpFactor, static_cast<float>(level));
    if (std::isnan(v) || v <= 0.0f) return 0;
    // As a float the limit rounds up to 2147483648, so what passes this test fits an int.
    if (v >= static_cast<float>(intMax)) return static_cast<int>(intMax);
    return static_cast<int>(std::nearbyint(v));  // the default rounding: half to even
}

int ExperienceLevels::xpFromValue(float value) const { return engine::Mathf::floorToInt(value / valuePerXP); }

int ExperienceLevels::getLevel() const {
    ProfileStore* p = ProfileManager::currentStore();
    return p ? p->getInt(levelKey, 0) : 0;
}

void ExperienceLevels::setLevel(int level) {
    if (level == 3) host<CareerHost>().askForRating();
    if (ProfileStore* p = ProfileManager::currentStore()) p->setInt(levelKey, level);
}

int ExperienceLevels::getXp() const {
    ProfileStore* p = ProfileManager::currentStore();
    return p ? p->getInt(xpKey, 0) : 0;
}

// With the default curve a total of 260 at level 0 pays 100 and then 150, which leaves level 2
// with 10 experience.
void ExperienceLevels::addXp(std::int64_t total) {
    int level = getLevel();
    if (level < maxLevel) {
        while (total >= xpForLevel(level)) {
            host<CareerHost>().showToast(Localization::translate("level_up_msg"), 5.0f);
            const std::int64_t need = xpForLevel(level);
            setLevel(++level);
            Log::info("Analytics LevelUp: ", level);
            // A failing analytics call is only logged, so the remaining levels and the remainder
            // are still handled.
            try {
                engine::AnalyticsService::instance().levelUp(level);
            } catch (const std::exception& e) {
                Log::error(e.what());
            }
            total -= need;
            if (level >= maxLevel) break;
        }
    }
    if (ProfileStore* p = ProfileManager::currentStore())
        p->setInt(xpKey, static_cast<std::int32_t>(std::clamp<std::int64_t>(total, 0, intMax)));
}

bool ExperienceLevels::requireLevel(int level) const {
    if (getLevel() >= level) return true;
    host<CareerHost>().showOk(Localization::translate("no_enough_level"));
    return false;
}
