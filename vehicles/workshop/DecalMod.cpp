/*
 * Saves a mod's placed decals and its stock counts, and rebuilds them on load by sticking new
 * decals to the surface. Poses are stored in the mod's local space, so they hold wherever the
 * vehicle stands. A decal that finds no surface on load moves to unplaced_, which writeData()
 * appends to the placed ones, so it is tried again at the next load. The catalogue is built on
 * first use, and loading looks decals up in it by id.
 */
#include "vehicles/workshop/DecalMod.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/PlacedDecal.h"

using engine::Color;
using engine::GameObject;
using engine::Vector3;

namespace {
constexpr const char* kDecalTemplate = "Mod/Decal";
}

DecalMod::DecalMod(const DecalMod& other)
    : engine::Cloneable<DecalMod, VehicleMod>(other), group(other.group), decalsInstances(other.decalsInstances),
      catalog_(other.catalog_), catalogBuilt_(other.catalogBuilt_), unplaced_(other.unplaced_) {}

// The flag is set even when there is no group, so the group has to be assigned before the first
// call; one given later is not read.
OrderedKeyMap<ModDecalInfo>& DecalMod::decalCatalog() {
    if (catalogBuilt_) return catalog_;
    catalogBuilt_ = true;
    if (DecalGroup* g = group.get())
        for (const ModDecalInfo& d : g->decals) catalog_.put(d.id, ModDecalInfo{d.id, d.value, d.sprite, d.hasColor, 0});
    return catalog_;
}

ModDecalInfo* DecalMod::getDecalInfo(std::string_view id) { return decalCatalog().find(id); }

DecalPanelLink* DecalMod::panel() const { return dynamic_cast<DecalPanelLink*>(decalUI.get()); }

PlacedDecal* DecalMod::spawnDecal(ModDecalInfo* entry, Vector3 point, Vector3 normal, Vector3 up) {
    auto* tpl = engine::Resources::load<GameObject>(kDecalTemplate);
    if (!tpl) {
        engine::Log::error("No decal template ", kDecalTemplate);
        return nullptr;
    }
    GameObject* o = engine::instantiate(tpl);
    auto* decal = o->getComponent<PlacedDecal>();
    // A template without a PlacedDecal and a point without a surface end alike: the instance is
    // destroyed at once and never enters decalsInstances.
    if (!decal || !decal->placeOnSurface(point, normal, up)) {
        engine::destroyImmediate(o);
        return nullptr;
    }
    decal->bindDecal(this, entry);
    o->setActive(true);
    decalsInstances.emplace_back(decal);
    return decal;
}

// Keys are numbered from the merged list, not from decalsInstances, so decals that no longer exist
// leave no gaps. Two placed decals and one unplaced give a count of 3 and the keys decals_id0 to
// decals_id2.
void DecalMod::writeData(ModData& data) {
    for (const auto& [id, info] : decalCatalog()) data.put("decals_count" + id, info.count);
    engine::Transform* t = transform();
    std::vector<StoredDecal> all;
    for (const auto& ref : decalsInstances) {
        PlacedDecal* d = ref.get();
        if (!d) continue;
        engine::Transform* dt = d->transform();
        all.push_back({d->infoId(), t->inverseTransformPoint(dt->position()), t->inverseTransformVector(dt->forward()),
                       t->inverseTransformVector(dt->up()), d->getSize(), d->getColor()});
    }
    // Decals whose surface was missing at the last load stay stored, after the placed ones.
    all.insert(all.end(), unplaced_.begin(), unplaced_.end());
    data.put("decals_instances", static_cast<std::int32_t>(all.size()));
    for (std::size_t i = 0; i < all.size(); ++i) {
        std::string n = std::to_string(i);
        data.put("decals_id" + n, all[i].id);
        data.put("decals_pos" + n, all[i].pos);
        data.put("decals_forward" + n, all[i].forward);
        data.put("decals_up" + n, all[i].up);
        data.put("decals_size" + n, all[i].size);
        data.put("decals_color" + n, all[i].color);
    }
}

// The stored data replaces both the placed and the unplaced decals, while a picture without a
// stored count keeps the count it has.
void DecalMod::readData(const ModData& data) {
    auto& catalog = decalCatalog();
    for (const auto& entry : catalog)
        if (auto c = modValue<std::int32_t>(data, "decals_count" + entry.first)) catalog.find(entry.first)->count = *c;
    for (const auto& ref : decalsInstances)
        if (PlacedDecal* d = ref.get()) engine::destroy(d->gameObject());
    decalsInstances.clear();
    unplaced_.clear();
    engine::Transform* t = transform();
    // A missing or negative count loads no decals.
    std::int32_t n = std::max<std::int32_t>(0, modValueOr<std::int32_t>(data, "decals_instances", 0));
    for (std::int32_t i = 0; i < n; ++i) {
        std::string k = std::to_string(i);
        std::string id = modValueOr<std::string>(data, "decals_id" + k, std::string());
        ModDecalInfo* entry = getDecalInfo(id);
        auto pos = modValue<Vector3>(data, "decals_pos" + k);
        auto forward = modValue<Vector3>(data, "decals_forward" + k);
        auto up = modValue<Vector3>(data, "decals_up" + k);
        if (!entry || !pos || !forward || !up) continue;  // not a decal this mod can show
        float size = modValueOr<float>(data, "decals_size" + k, 1.0f);
        Color color = modValueOr<Color>(data, "decals_color" + k, Color::white());
        // The stored forward points into the surface and spawnDecal() wants the normal, hence the
        // minus sign: a forward of (0, 0, -1) becomes a normal of (0, 0, 1).
        PlacedDecal* decal = spawnDecal(entry, t->transformPoint(*pos), -t->transformVector(*forward), t->transformVector(*up));
        if (!decal) {
            engine::Log::warning("Decal ", id, " of ", gameObject()->name(), " found no surface; it stays stored");
            // The local values are kept exactly as read, so repeated loads and saves do not make
            // the decal drift.
            unplaced_.push_back({id, *pos, *forward, *up, size, color});
            continue;
        }
        decal->setColor(color);
        decal->setDecalSize(size);
    }
    apply();
}
