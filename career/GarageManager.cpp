/*
 * Runs the garage's levels and its timed upgrades on two profile values, the level and the end
 * time of the upgrade, where LocalClock::maxTicks stands for no upgrade. No timer completes an
 * upgrade: garageLevel does so when it is asked after the end has passed, and the other level
 * queries go through it. startUpgrade takes the money and sets the end, and hasFreeSpace compares
 * the occupied places with the current level's limit.
 */
#include "career/GarageManager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/CargoHost.h"
#include "career/Contract.h"
#include "career/ContractManager.h"
#include "career/MoneyRegistry.h"
#include "career/SettingsRecord.h"
#include "career/TransportCompany.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/HostRegistry.h"

// The levels are collected apart and replace the old ones only after the whole record has passed.
// A negative value or an empty list rejects it.
bool GarageManager::configure(std::string_view resourcePath) {
    std::vector<GarageLevel> read;
    int reduction = watchVideoTimeReduction;
    bool ok = readSettingsRecord(resourcePath, "garage", [&](const nlohmann::json& j) {
        for (const auto& e : j.at("levels")) {
            GarageLevel l;
            l.price = e.value("price", 0);
            l.time = e.value("time", 0.0f);
            l.maxVehicles = e.at("maxVehicles").get<int>();
            if (l.price < 0 || l.time < 0.0f || l.maxVehicles < 0) throw std::runtime_error("a level has a negative value");
            read.push_back(l);
        }
        if (read.empty()) throw std::runtime_error("no levels");
        reduction = j.value("watchVideoTimeReduction", reduction);
    });
    if (!ok) return false;
    levels = std::move(read);
    watchVideoTimeReduction = reduction;
    return true;
}

LocalClock::Ticks GarageManager::getUpgradeEndTime() {
    ProfileStore* p = ProfileManager::currentStore();
    // Without a profile no upgrade counts as running.
    if (!p) return LocalClock::maxTicks;
    LocalClock::Ticks end = LocalClock::maxTicks;
    // A damaged value means no upgrade runs rather than one that never ends or ended long ago.
    if (!LocalClock::read(p->getLong(upgradeKey, LocalClock::maxTicks), end)) return LocalClock::maxTicks;
    return end;
}

void GarageManager::setUpgradeEndTime(LocalClock::Ticks end) {
    if (ProfileStore* p = ProfileManager::currentStore()) p->setLong(upgradeKey, LocalClock::store(end));
}

bool GarageManager::isUpgrading() { return getUpgradeEndTime() != LocalClock::maxTicks; }

// Not a plain getter: it may write the level and clear the upgrade in the profile.
int GarageManager::garageLevel() {
    ProfileStore* p = ProfileManager::currentStore();
    if (!p) return 0;
    const int stored = p->getInt(levelKey, 0);
    int level = stored;
    if (isUpgrading() && LocalClock::now() > getUpgradeEndTime()) {
        // Clearing the end time makes the finished upgrade count once; left in place, it would add
        // a level on each call.
        setUpgradeEndTime(LocalClock::maxTicks);
        level += 1;
    }
    // Upgrades are offered only below the last level; a stored level beyond it is held there.
    level = std::clamp(level, 0, std::max(0, int(levels.size()) - 1));
    if (level != stored) p->setInt(levelKey, level);
    return level;
}

bool GarageManager::canUpgrade() { return garageLevel() < int(levels.size()) - 1; }

const GarageLevel* GarageManager::getCurrentLevel() {
    int level = garageLevel();
    return level >= 0 && level < int(levels.size()) ? &levels[size_t(level)] : nullptr;
}

// canUpgrade has already completed an upgrade that is due, so the index after the current level
// exists here.
const GarageLevel* GarageManager::getNextLevel() { return canUpgrade() ? &levels[size_t(garageLevel() + 1)] : nullptr; }

void GarageManager::startUpgrade() {
    LocalClock::Ticks end = LocalClock::maxTicks;
    if (const GarageLevel* next = getNextLevel()) {
        MoneyRegistry* money = MoneyRegistry::instance;
        // Paid before the timer is set: a refused payment returns with the stored end time
        // untouched.
        if (!money || !money->getMoney(MoneyType::Money).spend(next->price, "GarageUpgrade")) return;
        end = LocalClock::addMinutes(LocalClock::now(), next->time);
    }
    // With no next level this stores maxTicks, which means that no upgrade runs.
    setUpgradeEndTime(end);
}

int GarageManager::remainingMinutes() {
    if (!isUpgrading()) return 0;
    return std::max(0, LocalClock::wholeMinutesBetween(LocalClock::now(), getUpgradeEndTime()));
}

void GarageManager::reduceUpgradeTime(int minutes) {
    garageLevel();  // completes an upgrade that ended meanwhile
    if (!isUpgrading()) return;
    // The new end may already lie in the past; the next garageLevel call then completes the
    // upgrade.
    setUpgradeEndTime(LocalClock::addMinutes(getUpgradeEndTime(), -double(minutes)));
}

// Counts the places taken, not the places left. Vehicles are matched by their index among the
// owned ones, and one that serves both the company and the contract is skipped once.
int GarageManager::freeGarageSlots() {
    CargoHost& cargo = host<CargoHost>();
    std::optional<CargoHost::SetInfo> company;
    if (TransportCompanyRegistry* r = TransportCompanyRegistry::instance) company = r->getCompanyVehicle();
    std::optional<CargoHost::SetInfo> contractVehicle;
    if (ContractManager* m = ContractManager::instance; m && m->actual) contractVehicle = m->actual->getVehicle();
    int count = 0;
    const int owned = cargo.ownedCount();
    for (int k = 0; k < owned; ++k) {
        if (company && company->ownIndex == k) continue;
        if (contractVehicle && contractVehicle->ownIndex == k) continue;
        ++count;
    }
    return count;
}

bool GarageManager::hasFreeSpace() {
    const GarageLevel* level = getCurrentLevel();
    // A limit of 3 leaves space with 2 places taken and none with 3.
    return level && freeGarageSlots() < level->maxVehicles;
}
