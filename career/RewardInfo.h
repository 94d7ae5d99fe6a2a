#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/MoneyInfo.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"

// What the player receives: "Money", "Gems" or "XP" with an amount, a catalogue vehicle by its id, or
// a count of an inventory item by the item's id.
struct RewardInfo {
    std::string item;
    std::int32_t count = 0;

    RewardInfo() = default;
    RewardInfo(std::string itemName, std::int32_t amount) : item(std::move(itemName)), count(amount) {}
    RewardInfo(MoneyType type, std::int32_t amount);

    // Gives the reward to the player. An id that names neither a vehicle nor an item gives nothing.
    void grantReward() const;
    // The money text of a currency, "<count> xp", empty for a vehicle, else "x<count>".
    std::string rewardLabel() const;
    // Resource path of the reward's picture; empty when the id names nothing known.
    std::string getIcon() const;
    bool isValueReward() const;
};

// One inventory item, the component of its template in the resource folder "Items"; its count
// lives in the profile as "Item_" + id + "_count".
class ItemDefinition : public engine::Cloneable<ItemDefinition> {
public:
    const char* typeName() const override { return "ItemDefinition"; }

    std::string id;
    // Resource path of its picture.
    std::string sprite;

    int getItemCount() const;
    void setItemCount(int count) const;
};

// The inventory items, by id: the definitions on the templates of the resource folder "Items" (the
// resource cache keeps the templates for the run). Frame thread only.
class ItemCatalog : public engine::Cloneable<ItemCatalog>, public engine::SingleInstance<ItemCatalog> {
public:
    const char* typeName() const override { return "ItemCatalog"; }
    static constexpr const char* folder = "Items";

    std::map<std::string, const ItemDefinition*, std::less<>> itemsById;

    // Reads the folder once; an id given twice is a data error (logged, the first one kept).
    void loadItems();
    const ItemDefinition* findItem(std::string_view id);

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }

private:
    bool loaded_ = false;
};

// One of the game's social-media pages; whether the player unlocked what comes with it lives in the
// profile as "SocialMediaUnlocked_" + name.
struct SocialMediaInfo {
    std::string name;
    std::string showName;
    std::string url;

    bool unlocked() const;
    void setUnlocked(bool value) const;
};

class SocialMediaCatalog : public engine::Cloneable<SocialMediaCatalog>, public engine::SingleInstance<SocialMediaCatalog> {
public:
    const char* typeName() const override { return "SocialMediaCatalog"; }

    std::vector<SocialMediaInfo> infos;

    // Reads "infos" from a data record; a bad record is logged and keeps what was there.
    bool configure(std::string_view resourcePath);
    const SocialMediaInfo* findSocialMedia(std::string_view name) const;

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
};
