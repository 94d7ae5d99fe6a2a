#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "career/LoadType.h"
#include "core/persistence/SavedBehaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "vehicles/fleet/VehicleSetType.h"

namespace engine {
class Transform;
}
class ProfileStore;
class VehicleSet;
class VehicleUnit;
class WorldMapStore;

// The single owner of the player's vehicles: the catalogue of every known combination, the
// combinations the player owns (stored in the profile as catalogue ids, numbered by their place in
// the list: the own index) and those out in the world now. It brings owned combinations out and
// takes them in, adds and removes them, and answers the career's questions. Frame thread only.
class VehicleFleet : public engine::Cloneable<VehicleFleet, SavedBehaviour>, public engine::SingleInstance<VehicleFleet> {
public:
    const char* typeName() const override { return "VehicleFleet"; }

    // Where a combination is lined up.
    struct Place {
        engine::Vector3 position;
        engine::Quaternion rotation = engine::Quaternion::identity();
    };

    static constexpr const char* configPath = "Fleet/Fleet";

    // The catalogue: one template per known combination.
    std::vector<engine::Ref<VehicleSet>> vehiclesBase;
    // The live sets, in the order they were brought out.
    std::vector<engine::Ref<VehicleSet>> vehiclesInstances;
    // Catalogue id of each owned combination (position = own index); none until first loaded. The
    // career's rewards append to it directly: call ownIds() first so the stored list is in.
    std::optional<std::vector<std::string>> own_ids;
    // The set object made for each own index.
    std::map<int, engine::Ref<VehicleSet>> ownedSetCache;
    // A new profile with no owned combination is given this one, out at the map's vehicle start
    // (or beside the player start); empty gives nothing.
    std::string starterSet;
    // Where the starter stands from the player start, in its frame, when the map has no vehicle start.
    engine::Vector3 starterOffset{6.0f, 0.0f, 0.0f};

    // Reads the catalogue ids and the starter from a data record ("catalogue", "starterSet",
    // "starterOffset"); a bad record is logged and keeps what was there.
    bool configure(std::string_view resourcePath);

    void awake() override;
    void start() override;
    void update() override;
    void onDestroy() override;
    void loadFromProfile() override;
    void saveToProfile() override;

    // --- owned list -----------------------------------------------------------------------------
    void loadOwnedIds();
    // The owned list, loaded first.
    std::vector<std::string>& ownIds();
    int ownedCount();
    void addOwnedSet(VehicleSet* set);
    void removeOwnedSet(int ownIndex);
    // Whether owned combination i is out in the world and comes back at the next load.
    static void setInstanceFlag(int ownIndex, bool value);
    static bool getInstanceFlag(int ownIndex);

    // --- lookups --------------------------------------------------------------------------------
    VehicleSet* findCatalogueSet(const std::string& id);
    VehicleSet* getOwnedSet(int ownIndex);
    std::vector<int> ownIndicesOfType(VehicleSetType type);
    std::vector<VehicleSet*> catalogueSetsForLoad(LoadType load);
    std::vector<int> ownIndicesForLoad(LoadType load);
    VehicleUnit* findLiveDrivable();
    // The unit at `unitIndex` of the live owned set with this own index, or null.
    VehicleUnit* findLiveUnit(int ownIndex, int unitIndex);

    // --- out and in -----------------------------------------------------------------------------
    void spawnOwnedSets(const engine::Transform* place);
    void spawnOwnedSets(std::optional<Place> place);
    VehicleSet* spawnOwnedSetAt(int ownIndex, const engine::Transform* place);
    VehicleSet* spawnOwnedSetAt(int ownIndex, std::optional<Place> place);
    VehicleSet* spawnTemporarySet(const std::string& id, const engine::Transform* place);
    VehicleSet* spawnTemporarySet(const std::string& id, std::optional<Place> place);
    // Every live set is saved; the listed ones (all for none) are taken in.
    void despawnSets(const std::optional<std::vector<int>>& ownIndices);
    void putAwaySets(const std::optional<std::vector<int>>& ownIndices);
    // `afterWait`: the line-up again once a wait for ground has ended, which never waits for the
    // streaming again (a wait that gave up must not start over).
    void lineUpSets(const std::vector<VehicleSet*>& sets, Place place, bool onGround, bool afterWait = false);

    // Where the starter goes on the loaded map: its vehicle start, else beside its player start.
    std::optional<Place> starterPlace() const;

    static std::optional<Place> placeOf(const engine::Transform* t);

private:
    engine::Coroutine loadWhenWorldReady();
    bool worldReady() const;
    void giveStarterSet();
    void printPriceTables();
    // Owned list of another profile: forget it and the sets made for it.
    void followProfile();
    void pruneDeadSets();
    // Moves the stored records of combinations after `removed` one number down.
    void renumberRecords(ProfileStore& p, int removed, int oldCount);

    bool catalogueBuilt_ = false;
    std::map<std::string, engine::Ref<VehicleSet>, std::less<>> catalogueByName_;
    std::vector<std::string> catalogueIds_;
    std::weak_ptr<ProfileStore> idsProfile_;
    engine::Ref<WorldMapStore> loadedFor_;
    bool registered_ = false;
};
