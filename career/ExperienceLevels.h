#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// The player's level and experience, both kept in the current profile ("level", "xp"): delivering
// contracts adds experience, and each time it reaches what the level needs the level rises (toast,
// analytics). Levels gate contracts and fast travel and feed the contract prices. Frame thread only.
class ExperienceLevels : public engine::Cloneable<ExperienceLevels>, public engine::SingleInstance<ExperienceLevels> {
public:
    const char* typeName() const override { return "ExperienceLevels"; }

    static constexpr const char* levelKey = "level";
    static constexpr const char* xpKey = "xp";
    static constexpr int maxLevel = 100;

    // Icon of experience rewards.
    std::string sprite;
    // Money value that earns one experience point.
    float valuePerXP = 100.0f;
    int minLevelToFastTravel = 2;
    // The curve: levelUpStart × levelUpFactor^level experience leaves a level.
    int levelUpStart = 100;
    float levelUpFactor = 1.5f;

    // Reads the settings from a data record (see Career/Experience.json); a missing or invalid record
    // is logged and leaves them as they are.
    bool configure(std::string_view resourcePath);

    // Experience needed to leave the level, rounded half to even; held at the largest int so a steep
    // curve cannot overflow.
    int xpForLevel(int level) const;
    int xpForNextLevel() const { return xpForLevel(getLevel()); }
    int xpFromValue(float value) const;
    int getLevel() const;
    void setLevel(int level);
    int getXp() const;
    // Sets the experience to a new total (callers pass getXp() plus the gain) and turns whole levels
    // out of it, up to level 100. The stored remainder is held at the largest int.
    void addXp(std::int64_t total);
    // Whether the player has the level; when not, says so ("no_enough_level").
    bool requireLevel(int level) const;

    void awake() override;
    void onDestroy() override;
};
