#pragma once
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "vehicles/parts/InteractableBase.h"
#include "vehicles/unit/CargoAreaType.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class BoxCollider;
class Component;
class GameObject;
class Rigidbody;
}  // namespace engine
struct Contract;
class MirrorCamera;
class ObjectStateStore;
class ProfileStore;
class SimpleVehicleController;
class UniqueIdComponent;
class UnitCoupler;
class VehicleGroup;

// One rigid body of a vehicle combination (tractor, bus, truck or trailer): its cargo space and what
// it carries, the mass and load props that follow from it, its place in the chain of coupled units,
// and its records in the player's profile (pose, coupling, contract, load and a data block with its
// mods and its object state store). The drivable vehicle and the trailers derive from it.
class VehicleUnit : public engine::Cloneable<VehicleUnit, InteractableBase> {
public:
    CargoAreaType areaType = CargoAreaType::None;
    // In the cargo's own units (passengers or bulk units), and in tonnes.
    float loadBulkCapacity = 0.0f;
    float loadWeightCapacity = 0.0f;
    // Share of a contract's experience granted when the unit is loaded or unloaded by hand.
    float skipLoadXPBonusFactor = 0.1f;
    // Cargo props shown by fill level.
    std::vector<engine::Ref<engine::GameObject>> loadObjects;
    // The unit's footprint, tested by parking and loading areas.
    engine::Ref<engine::BoxCollider> boxArea;
    // The unit's orbit camera rig.
    engine::Ref<engine::GameObject> viewCamera;
    engine::Ref<ObjectStateStore> s;
    // Position in the set's list of parts; set by the set.
    int index = 0;
    // The contract whose cargo is aboard, and how much of it.
    std::shared_ptr<Contract> contract;
    float loadBulk = 0.0f;
    engine::Ref<SimpleVehicleController> controller;
    engine::Ref<engine::Rigidbody> body;
    // Body mass after start-up scaling, without cargo (kilograms).
    float baseMass = 0.0f;

    // Scales every unit's body mass at start and the torques of the package's wheels.
    static inline float physicsFactor = 1.0f;

    VehicleUnit() = default;
    VehicleUnit(const VehicleUnit& other);
    ~VehicleUnit() override;
    const char* typeName() const override { return "VehicleUnit"; }

    void awake() override;
    void start() override;
    void update() override;
    void saveToProfile() override;

    // --- set -----------------------------------------------------------------------------------------
    // The set this unit belongs to (a component that is a VehicleGroup), given by the set.
    void setGroup(engine::Object* set);
    VehicleGroup* group() const;
    // "Vehicle_" + own index + "_" + index; empty without a set or for a temporary set.
    std::string profilePrefix() const;

    // --- cargo ---------------------------------------------------------------------------------------
    bool canTakeContract(const Contract& c) const;
    bool acceptsLoadOf(const Contract& c) const;
    // Takes as much of the contract's cargo as still fits (weight, bulk, what is left to load).
    float loadCargo(const std::shared_ptr<Contract>& c, bool skipped);
    float deliverCargo(const Contract& c, bool skipped);
    int loadXpBonus(const Contract& c) const;
    float loadedBulkFor(const Contract& c) const;
    bool isCarryingLoad() const;
    bool isStopped();
    // Body mass with the cargo aboard (kilograms): the cargo counts twice its weight.
    float loadedMass() const;

    // --- combination ---------------------------------------------------------------------------------
    virtual VehicleUnit* towingUnit() const { return nullptr; }
    VehicleUnit* towedUnit() const;
    VehicleUnit* headOfChain() const;
    VehicleUnit* tailOfChain() const;
    bool isInCombinationWith(const VehicleUnit* other) const;
    void detachLastTrailer();
    virtual void shutDown();
    void shutDownCombination();
    void teleport(engine::Vector3 position, engine::Quaternion rotation);
    // A trailer's coupling point (its kingpin), or null for units that are not trailers.
    virtual engine::Transform* trailerAnchor() const { return nullptr; }
    virtual bool isTrailer() const { return false; }
    UnitCoupler* coupler() const;

    MirrorCamera* mirrorCamera(int number);
    UniqueIdComponent* findByUid(std::string_view uid);

    // --- persistence ---------------------------------------------------------------------------------
    void save();
    void save(std::string_view prefix);
    void save(engine::BinaryWriter& w);
    void saveInstance();
    void load();
    void load(std::string_view prefix);
    void load(engine::BinaryReader& r);
    void loadInstance();
    void loadConnection();

    // Sets mod values by the mods' ids: "id,name:type = value,...;id,...". A value that does not parse
    // as its type ends the text with std::invalid_argument; entries applied before stay applied.
    void applyConfigString(std::string_view text);

protected:
    std::string displayName() const;

private:
    void refreshLoad();

    engine::Ref<engine::Object> group_;
    mutable engine::Ref<engine::Component> coupler_;
    std::shared_ptr<Contract> shownContract_;
    float shownLoad_ = -1.0f;
    bool mirrorsIndexed_ = false;
    std::map<int, engine::Ref<MirrorCamera>> mirrorCameras_;
    bool uidsIndexed_ = false;
    std::unordered_map<std::string, engine::Ref<UniqueIdComponent>> componentsByUid_;
};
