#pragma once
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "career/PlaceRef.h"
#include "editor/UniqueIdComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class Component;
class GameObject;
class Transform;
}  // namespace engine
struct Contract;

// A spot at a company site where the active contract's cargo is loaded or unloaded. When the player
// stops there with a suitable vehicle while the GPS leads here, the station transfers the cargo at
// once (the player skips the parking) or asks for each unit to be parked in a marked area and
// transfers once all stand still there, granting the hand-loading experience. Stations also give
// the distance between two sites, kept in a cache shared by all. Frame thread only.
class LoadingStation : public engine::Cloneable<LoadingStation, UniqueIdComponent> {
public:
    const char* typeName() const override { return "LoadingStation"; }

    static constexpr const char* triggerPath = "Areas/VehicleTrigger";
    // The area shown on every slot in the world editor ("Areas/" + this).
    static constexpr const char* editorPreviewArea = "Trailer";
    // Tutorial events: cargo loaded here, cargo delivered here.
    static constexpr const char* loadedEvent = "CargoLoaded";
    static constexpr const char* deliveredEvent = "CargoDelivered";

    // Decoration copied onto some parking slots when the station wakes (a component that is a
    // StationDecoration; its object is copied); at least three slots stay free.
    engine::Ref<engine::Component> group;
    // Parking slots; none means the station's own transform.
    std::vector<engine::Ref<engine::Transform>> areasPos;
    // Transfer without asking and without parking.
    bool forceSkip = false;
    // Where the vehicle trigger stands; the station itself when unset.
    engine::Ref<engine::Transform> vehicleAreaPos;

    engine::Ref<engine::GameObject> vehicleTrigger;
    std::vector<engine::Ref<engine::GameObject>> parkingAreas;
    // The units of the current transfer.
    std::vector<engine::Ref<engine::Component>> collected;

    // The station's place: the placed object above it and the station's uid; computed once.
    PlaceRef stationRef();
    // The distance to the other station's site, from the cache or the estimate, handed to the
    // callback before the call returns.
    void routeDistance(LoadingStation& other, const std::function<void(float)>& callback);
    void transferLoad(bool skip);
    void spawnParkingAreas();
    void clearParkingAreas();

    // Slots covered by decoration copies.
    const std::set<int>& occupiedSlots() const { return occupied_; }

    // The shared distance cache (tests).
    static std::map<std::pair<std::string, std::string>, float>& distanceCache();

    void awake() override;
    void update() override;
    void onDisable() override;

private:
    struct Role {
        std::shared_ptr<Contract> contract;
        bool isStart = false;
        bool isEnd = false;
        bool active = false;
    };
    Role role();
    void collectUnits(const Role& r);
    void checkParking();
    void decorate();
    void showEditorPreview();
    std::optional<PlaceRef> place_;
    std::set<int> occupied_;
};
