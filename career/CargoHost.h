#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "career/LoadType.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine
struct Contract;

// What the economy asks of the vehicles above it: the live vehicle units and their cargo
// operations, the parking areas they stand in, and the owned fleet and catalogue of vehicle sets.
// Units are handed around as the components they are; a set is described by value. The game's
// host answers from the fleet; the null host has no vehicles at all. Frame thread only.
class CargoHost {
public:
    // One vehicle set as the economy needs to know it.
    struct SetInfo {
        // Own index in the owned fleet; -1 for a catalogue set.
        int ownIndex = -1;
        std::string id;
        std::string displayName;
        bool trailer = false;
        std::vector<LoadType> compatibleLoads;
        float maxBulk = 0.0f;
        float maxWeight = 0.0f;
        std::string uvGroup;
        // Resource path of the menu picture.
        std::string icon;

        bool acceptsLoad(LoadType load) const;
    };

    virtual ~CargoHost() = default;

    // Every unit of every live vehicle set, in the fleet's order.
    virtual std::vector<engine::Component*> liveUnits() = 0;
    virtual bool canTakeContract(engine::Component* unit, const Contract& c) = 0;
    // Whether the unit carries cargo of this contract (same uid).
    virtual bool carriesContract(engine::Component* unit, const Contract& c) = 0;
    virtual float loadCargo(engine::Component* unit, const std::shared_ptr<Contract>& c, bool skipped) = 0;
    virtual float deliverCargo(engine::Component* unit, const Contract& c, bool skipped) = 0;
    virtual int loadXpBonus(engine::Component* unit, const Contract& c) = 0;
    // The name of the unit's cargo area type ("Truck", "Trailer", ...), which names its parking area.
    virtual std::string areaTypeName(engine::Component* unit) = 0;
    virtual bool isStopped(engine::Component* unit) = 0;
    // Parking areas (made from "Areas/" + type): whether the unit stands inside, and its lit state.
    virtual bool areaHolds(engine::GameObject* area, engine::Component* unit) = 0;
    virtual void setAreaValid(engine::GameObject* area, bool valid) = 0;

    // The driven combination: whether one is out, its set, and the cargo of a contract it carries
    // (the drivable unit and the units it tows).
    virtual bool hasLiveDrivable() = 0;
    virtual std::optional<SetInfo> liveDrivableSet() = 0;
    virtual float drivenLoadFor(const Contract& c) = 0;

    // The fleet.
    virtual std::optional<SetInfo> ownedSet(int ownIndex) = 0;
    virtual std::optional<SetInfo> catalogueSet(const std::string& id) = 0;
    virtual std::vector<SetInfo> catalogueSetsForLoad(LoadType load) = 0;
    virtual std::vector<int> ownIndicesForLoad(LoadType load) = 0;
    virtual std::vector<int> ownIndicesOfType(bool trailers) = 0;
    // Own indices of the live owned sets.
    virtual std::vector<int> liveOwnIndices() = 0;
    virtual void putAwaySets(const std::optional<std::vector<int>>& ownIndices) = 0;
    virtual void removeOwnedSet(int ownIndex) = 0;
    // Brings a catalogue set out at the place as a set the player does not own but drives for a
    // company: added to the owned fleet, marked out, every unit painted with the skin (slot 0, white)
    // and, when `skinConfig` is set, given the skin texture through its configuration text. The new
    // set, or nothing when it could not be made.
    virtual std::optional<SetInfo> spawnCompanySet(const std::string& id, engine::Transform* at,
                                                   const std::string& skin, bool skinConfig) = 0;
    // How many combinations the player owns (own indices 0 .. count - 1).
    virtual int ownedCount() { return 0; }
    // A reward: the player owns one more combination of this catalogue id (false when the catalogue
    // has none of that id).
    virtual bool addOwnedId(const std::string& id) {
        (void)id;
        return false;
    }

    struct Null;
};

struct CargoHost::Null : CargoHost {
    std::vector<engine::Component*> liveUnits() override { return {}; }
    bool canTakeContract(engine::Component*, const Contract&) override { return false; }
    bool carriesContract(engine::Component*, const Contract&) override { return false; }
    float loadCargo(engine::Component*, const std::shared_ptr<Contract>&, bool) override { return 0.0f; }
    float deliverCargo(engine::Component*, const Contract&, bool) override { return 0.0f; }
    int loadXpBonus(engine::Component*, const Contract&) override { return 0; }
    std::string areaTypeName(engine::Component*) override { return "None"; }
    bool isStopped(engine::Component*) override { return true; }
    bool areaHolds(engine::GameObject*, engine::Component*) override { return false; }
    void setAreaValid(engine::GameObject*, bool) override {}
    bool hasLiveDrivable() override { return false; }
    std::optional<SetInfo> liveDrivableSet() override { return std::nullopt; }
    float drivenLoadFor(const Contract&) override { return 0.0f; }
    std::optional<SetInfo> ownedSet(int) override { return std::nullopt; }
    std::optional<SetInfo> catalogueSet(const std::string&) override { return std::nullopt; }
    std::vector<SetInfo> catalogueSetsForLoad(LoadType) override { return {}; }
    std::vector<int> ownIndicesForLoad(LoadType) override { return {}; }
    std::vector<int> ownIndicesOfType(bool) override { return {}; }
    std::vector<int> liveOwnIndices() override { return {}; }
    void putAwaySets(const std::optional<std::vector<int>>&) override {}
    void removeOwnedSet(int) override {}
    std::optional<SetInfo> spawnCompanySet(const std::string&, engine::Transform*, const std::string&, bool) override {
        return std::nullopt;
    }
};
