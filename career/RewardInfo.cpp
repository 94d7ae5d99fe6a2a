/*
 * Turns a reward's name into an effect, a label and a picture, and keeps item counts and
 * social-media unlocks. grantReward(), rewardLabel() and getIcon() test the name in the same
 * order: currency, then XP, then vehicle or item. Counts and unlocks live in the current profile
 * store; with no store, reads give 0 or false and writes do nothing.
 */
#include "career/RewardInfo.h"

#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/CargoHost.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "career/SettingsRecord.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

// A type other than Money or Gems leaves the item empty.
RewardInfo::RewardInfo(MoneyType type, std::int32_t amount) : count(amount) {
    if (type == MoneyType::Money) item = "Money";
    else if (type == MoneyType::Gems) item = "Gems";
}

namespace {
std::optional<MoneyType> currencyOf(const std::string& item) {
    if (item == "Money") return MoneyType::Money;
    if (item == "Gems") return MoneyType::Gems;
    return std::nullopt;
}
}  // namespace

bool RewardInfo::isValueReward() const { return currencyOf(item) || item == "XP"; }

void RewardInfo::grantReward() const {
    if (auto type = currencyOf(item)) {
        if (MoneyRegistry* m = MoneyRegistry::instance) m->getMoney(*type).earn(count);
        return;
    }
    if (item == "XP") {
        // The sum is formed in 64 bits, so a total near the 32-bit limit does not wrap before
        // addXp() gets it.
        if (ExperienceLevels* xp = ExperienceLevels::instance) xp->addXp(std::int64_t(xp->getXp()) + count);
        return;
    }
    // A name may be both a vehicle and an item: both are given.
    // The fleet's catalogue logs an id it does not know.
    host<CargoHost>().addOwnedId(item);
    ItemCatalog* items = ItemCatalog::instance;
    // Adds to the stored count: 3 held and a reward of 2 store 5.
    if (const ItemDefinition* d = items ? items->findItem(item) : nullptr) d->setItemCount(d->getItemCount() + count);
}

std::string RewardInfo::rewardLabel() const {
    if (currencyOf(item)) return MoneyRegistry::formatMoney(float(count), true);
    if (item == "XP") return std::to_string(count) + " xp";
    // Vehicles are tested before items, so a name that is both gets the vehicle's empty label here
    // and the vehicle's icon in getIcon().
    if (host<CargoHost>().catalogueSet(item)) return {};
    return "x" + std::to_string(count);
}

std::string RewardInfo::getIcon() const {
    if (auto type = currencyOf(item)) {
        MoneyRegistry* m = MoneyRegistry::instance;
        // getMoney() throws for a currency without an entry; here that only means an empty path.
        try {
            return m ? m->getMoney(*type).sprite : std::string();
        } catch (const std::out_of_range&) {
            return {};
        }
    }
    if (item == "XP") return ExperienceLevels::instance ? ExperienceLevels::instance->sprite : std::string();
    if (auto set = host<CargoHost>().catalogueSet(item)) return set->icon;
    ItemCatalog* items = ItemCatalog::instance;
    const ItemDefinition* d = items ? items->findItem(item) : nullptr;
    return d ? d->sprite : std::string();
}

int ItemDefinition::getItemCount() const {
    ProfileStore* p = ProfileManager::currentStore();
    return p ? p->getInt("Item_" + id + "_count", 0) : 0;
}

void ItemDefinition::setItemCount(int value) const {
    if (ProfileStore* p = ProfileManager::currentStore()) p->setInt("Item_" + id + "_count", value);
}

void ItemCatalog::loadItems() {
    if (loaded_) return;
    // Set before reading, so a folder that yields no items is not read again at each lookup.
    loaded_ = true;
    for (engine::GameObject* tpl : engine::Resources::loadAll<engine::GameObject>(folder)) {
        ItemDefinition* d = tpl ? tpl->getComponent<ItemDefinition>() : nullptr;
        if (!d) continue;
        if (d->id.empty()) {
            engine::Log::error("Item template ", tpl->name(), " has no id");
            continue;
        }
        if (!itemsById.emplace(d->id, d).second)
            engine::Log::error("Item id ", d->id, " is given twice; the first is kept");
    }
}

// Loads the folder on first use, so callers need not call loadItems() themselves.
const ItemDefinition* ItemCatalog::findItem(std::string_view id) {
    if (id.empty()) return nullptr;
    loadItems();
    auto it = itemsById.find(id);
    return it == itemsById.end() ? nullptr : it->second;
}

bool SocialMediaInfo::unlocked() const {
    ProfileStore* p = ProfileManager::currentStore();
    return p && p->getBool("SocialMediaUnlocked_" + name, false);
}

void SocialMediaInfo::setUnlocked(bool value) const {
    if (ProfileStore* p = ProfileManager::currentStore()) p->setBool("SocialMediaUnlocked_" + name, value);
}

bool SocialMediaCatalog::configure(std::string_view resourcePath) {
    // Entries gather in a local list, so a bad entry halfway leaves `infos` untouched. Only the
    // name is required.
    std::vector<SocialMediaInfo> read;
    bool ok = readSettingsRecord(resourcePath, "social media", [&](const nlohmann::json& j) {
        for (const auto& e : j.at("infos"))
            read.push_back({e.at("name").get<std::string>(), e.value("showName", ""), e.value("url", "")});
    });
    if (ok) infos = std::move(read);
    return ok;
}

// The pointer leads into `infos` and goes stale when configure() replaces the list; the first of
// equal names wins.
const SocialMediaInfo* SocialMediaCatalog::findSocialMedia(std::string_view name) const {
    for (const auto& i : infos)
        if (i.name == name) return &i;
    return nullptr;
}
