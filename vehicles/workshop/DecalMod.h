#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/persistence/TypedRecordCodec.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Sprite;
}
class PlacedDecal;

// One decal picture; in a mod's catalogue `count` is how many the player holds and has not placed.
struct ModDecalInfo {
    std::string id;
    std::int32_t value = 0;
    std::shared_ptr<engine::Sprite> sprite;
    bool hasColor = false;
    std::int32_t count = 0;
};

// The decal pictures a mod offers (their `count` is not used).
class DecalGroup : public engine::Cloneable<DecalGroup, engine::Component> {
public:
    std::vector<ModDecalInfo> decals;
    const char* typeName() const override { return "DecalGroup"; }
};

// What a decal panel offers the decals of its mod: which decal it has selected, and taking a new one.
class DecalPanelLink {
public:
    virtual ~DecalPanelLink() = default;
    virtual PlacedDecal* selectedDecal() const = 0;
    virtual void selectDecal(PlacedDecal* decal) = 0;
};

// Picture decals stuck onto a vehicle part by rays against its "DecalArea" colliders. Decals are
// never on the bill: they are stored when the player pays.
class DecalMod : public engine::Cloneable<DecalMod, VehicleMod> {
public:
    engine::Ref<DecalGroup> group;
    // Placed decals, in placement order.
    std::vector<engine::Ref<PlacedDecal>> decalsInstances;
    // The decal panel bound to this mod (a component that is a DecalPanelLink), or none.
    engine::Ref<engine::Component> decalUI;

    DecalMod() = default;
    // The copy holds the copies of the decals (they come with the parts they lie on), so that its
    // first load replaces them rather than leaving them behind; the panel stays with the original.
    DecalMod(const DecalMod& other);
    const char* typeName() const override { return "DecalMod"; }

    // Built once from the group, in its order, every count 0.
    OrderedKeyMap<ModDecalInfo>& decalCatalog();
    ModDecalInfo* getDecalInfo(std::string_view id);
    // A new decal on the surface below the point, or null when no "DecalArea" lies there.
    PlacedDecal* spawnDecal(ModDecalInfo* entry, engine::Vector3 point, engine::Vector3 normal, engine::Vector3 up);
    // The bound panel, or null.
    DecalPanelLink* panel() const;

    ModSectionKind defaultSection() const override { return ModSectionKind::Paint; }
    void writeData(ModData& data) override;
    void readData(const ModData& data) override;

    // A stored decal that could not be placed again (its surface was not there): kept as stored,
    // in the mod's local space, so that saving does not lose it.
    struct StoredDecal {
        std::string id;
        engine::Vector3 pos, forward, up;
        float size = 1.0f;
        engine::Color color = engine::Color::white();
    };
    const std::vector<StoredDecal>& unplacedDecals() const { return unplaced_; }

private:
    OrderedKeyMap<ModDecalInfo> catalog_;
    bool catalogBuilt_ = false;
    std::vector<StoredDecal> unplaced_;
};
