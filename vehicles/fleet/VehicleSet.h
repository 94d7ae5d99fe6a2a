#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "career/LoadType.h"
#include "core/persistence/SavedBehaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"
#include "vehicles/fleet/VehicleSetType.h"
#include "vehicles/unit/VehicleGroup.h"

namespace engine {
class GameObject;
}
class VehicleUnit;

// The arrays of one line of parts, shared by every set lined up in it: each part, where it goes,
// and the index of the part it couples to (-1: none). `up` is the line's up direction (world up,
// or the ground's normal when the line stands on a slope).
struct SetLine {
    std::vector<VehicleUnit*> parts;
    std::vector<engine::Vector3> positions;
    std::vector<engine::Quaternion> rotations;
    std::vector<int> targets;
    engine::Vector3 up = engine::Vector3::up();

    explicit SetLine(std::size_t n = 0) : parts(n, nullptr), positions(n), rotations(n), targets(n, -1) {}
};

// One vehicle combination as the player buys and owns it: a catalogue template with its sale data,
// or the live object of an owned or temporary combination that spawns its parts ("Vehicles/" +
// each name), numbers them, lines them up, couples them and drives their profile records.
class VehicleSet : public engine::Cloneable<VehicleSet, SavedBehaviour>, public VehicleGroup {
public:
    const char* typeName() const override { return "VehicleSet"; }

    // Catalogue id: the template's object name and its resource name under "Vehicles/".
    std::string id;
    VehicleSetType type = VehicleSetType::None;
    // Resource names of the parts under "Vehicles/", front part first.
    std::vector<std::string> names;
    std::string uvGroup;
    int minLevel = 0;
    int value = 0;
    std::string brandName;
    std::string modelName;
    int hp = 0;
    int speeds = 0;
    std::vector<LoadType> compatibleLoads;
    float maxBulk = 0.0f;
    float maxWeight = 0.0f;
    // Resource path of the menu picture.
    std::string icon;
    // The spawned parts in `names` order (an entry is null when its part could not be made); none
    // while not spawned.
    std::optional<std::vector<engine::Ref<VehicleUnit>>> vehicles;
    // Own index in the fleet; -1 for a template or a temporary set, which are never stored.
    int index = -1;
    // False for combinations handed out by the player's transport company.
    bool own = true;
    // What saving stores: bit value 1 each part's pose, coupling, contract and load; bit value 2
    // each part's component data; 0 nothing.
    int saveBits = 3;

    VehicleSet() = default;
    VehicleSet(const VehicleSet& other);

    // VehicleGroup
    int ownIndex() const override { return index; }
    int saveMask() const override { return saveBits; }
    std::string displayName() const override;
    bool acceptsLoad(LoadType load) const override;

    // Makes "Vehicles/" + name, takes its set, numbers it and spawns its parts; null when the
    // resource is missing or holds no set.
    static VehicleSet* createSetFromResources(const std::string& name, int ownIndex);

    void spawnParts();
    void restoreSet();
    void loadPose();
    void reconnect();
    void writeSetRecord();
    void saveSet();
    void destroyParts();
    // Whether any part is alive (parts die with their scene).
    bool hasParts() const;
    int partCount() const { return static_cast<int>(names.size()); }
    // The live part at `i`, or null.
    VehicleUnit* part(int i) const;

    // Fills entries first .. last of the line; positions[first] and rotations[first] of the line's
    // first part are the caller's.
    void layoutChain(engine::Vector3 direction, bool couple, SetLine& line, int first, int last) const;
    void applyLayout(SetLine& line, int first, int last) const;

    // An orbit rig around the whole combination (a copy of the first part's rig, below that part),
    // or null without parts or rig.
    engine::GameObject* makeGroupCamera();
    // The same rig, placed and given its distance but not yet active.
    engine::GameObject* copyGroupRig();
    // The group camera of a set shown on the workshop stage: the front quarter, made the active rig.
    engine::GameObject* makeStageCamera();
    // How far from `target` the stage's view (turned `yaw`, pitched `pitch`) must stand for every
    // unit's footprint to fit a fair share of the main camera's view; 0 without parts.
    float stageDistance(engine::Vector3 target, float yaw, float pitch) const;
    // The middle of the box around every unit's footprint; false without one.
    bool footprintMiddle(engine::Vector3& middle) const;

    // Whether static ground (terrain, a building, a road) lies anywhere below every part: a trailer
    // may stand on a terrain tile that streams in later than the one under the tractor.
    bool groundBelow() const;
    // Holds every part still (kinematic) while there is no ground below, as when the terrain there has
    // not streamed in yet, so the combination does not fall out of the world; `whenGround` runs once the
    // ground is there (at once when it already is). A held set also waits, once its ground has come,
    // for the streaming's pending work (a road over that ground), at most kStreamingWait seconds.
    void holdUntilGround(std::function<void()> whenGround);
    // Drops a hold and its pending callback: the set is being placed anew or taken in.
    void cancelGroundHold();
    // Whether the parts are held still waiting for their ground.
    bool holdingForGround() const { return holding_; }

    void saveToProfile() override;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    // Once its ground is there, a held set waits this long (seconds) at most for the streaming
    // around it to settle.
    static constexpr double kStreamingWait = 10.0;
    engine::Coroutine waitForGround(int hold, std::function<void()> whenGround);
    void setPartsKinematic(bool on);
    bool holding_ = false;
    // Counts holds, so that a wait a newer placement replaced never runs its callback.
    int holdCount_ = 0;
};
