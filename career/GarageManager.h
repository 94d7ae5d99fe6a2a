#pragma once
#include <string_view>
#include <vector>

#include "career/LocalClock.h"
#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// One level of the player's garage.
struct GarageLevel {
    // Money the upgrade to this level costs, and the real minutes it takes.
    int price = 0;
    float time = 0.0f;
    // Vehicles the garage holds at this level.
    int maxVehicles = 1;
};

// The player's garage: its level ("Garage_level") and the end of a running upgrade
// ("Garage_upgrade_t"), both in the profile, upgrades that take real time on the device's clock, and
// the count of the owned vehicles that take a place. Nothing is cached. Frame thread only.
class GarageManager : public engine::Cloneable<GarageManager>, public engine::SingleInstance<GarageManager> {
public:
    const char* typeName() const override { return "GarageManager"; }

    static constexpr const char* levelKey = "Garage_level";
    static constexpr const char* upgradeKey = "Garage_upgrade_t";

    // Index 0 is the garage a new player has.
    std::vector<GarageLevel> levels{GarageLevel{}};
    // Minutes a rewarded video takes off a running upgrade.
    int watchVideoTimeReduction = 30;

    // Reads "levels" and "watchVideoTimeReduction" from a data record (Career/Garage); a bad record
    // is logged and keeps the levels there were.
    bool configure(std::string_view resourcePath);

    // The level, after completing an upgrade whose end has passed; held within the known levels.
    int garageLevel();
    bool canUpgrade();
    // Null when the level has no record.
    const GarageLevel* getCurrentLevel();
    const GarageLevel* getNextLevel();
    // Pays for the next level and starts its timer; "no_enough_money" when the money does not reach.
    void startUpgrade();
    bool isUpgrading();
    LocalClock::Ticks getUpgradeEndTime();
    void setUpgradeEndTime(LocalClock::Ticks end);
    // Whole minutes until the running upgrade ends; 0 when none runs.
    int remainingMinutes();
    // A rewarded video: the running upgrade ends that many minutes earlier. An upgrade that has
    // already ended (completed while the video played) is left alone.
    void reduceUpgradeTime(int minutes);
    // Owned vehicles that take a place: the company's vehicle and the active contract's own vehicle
    // do not.
    int freeGarageSlots();
    bool hasFreeSpace();

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
};
