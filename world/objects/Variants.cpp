/*
 * Holds three ways of varying an object's look: swapping a material, showing one of several
 * variants by stored choice, and showing a random one at start. For the two stored kinds, load
 * only sets the choice, and nothing visible changes until apply runs; choose does both at once.
 * Stripping for play removes the option component itself, and the variant kind also removes the
 * variants that were not chosen.
 */
#include "world/objects/Variants.h"

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "world/objects/WorldObject.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/Renderer.h"
#include "world/terrain/ElevationSkirt.h"

namespace {
std::string trimmed(std::string s) {
    const auto a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return {};
    const auto b = s.find_last_not_of(" \t\r\n");
    // For " a b " the first and last kept positions are 1 and 3, so three characters are taken and
    // the inner space stays.
    return s.substr(a, b - a + 1);
}
// Removes every marker, ten characters each, before trimming: "Oak (Instance) (Instance)" becomes
// "Oak".
std::string withoutInstance(std::string s) {
    for (auto at = s.find("(Instance)"); at != std::string::npos; at = s.find("(Instance)")) s.erase(at, 10);
    return trimmed(s);
}
// A missing key and a value of another type both give the fallback. The load methods pass the
// current choice, so such data leaves it unchanged.
std::int32_t storedInt(const OptionProperties& data, const char* key, std::int32_t fallback) {
    const RecordValue* v = data.find(key);
    const std::int32_t* i = v ? std::get_if<std::int32_t>(v) : nullptr;
    return i ? *i : fallback;
}
}  // namespace

void MaterialVariantObject::save(OptionProperties& data) { data.put("mat_id", choice); }
void MaterialVariantObject::load(const OptionProperties& data) { choice = storedInt(data, "mat_id", choice); }
OptionIcon MaterialVariantObject::defaultIcon() const { return group.icon != OptionIcon::None ? group.icon : OptionIcon::Material; }

void MaterialVariantObject::choose(std::int32_t index) {
    // An empty group gives 0, which apply then finds outside the group, so no material is
    // replaced.
    if (index == -1) index = group.materials.empty() ? 0 : engine::Random::range(0, static_cast<int>(group.materials.size()));
    choice = index;
    apply();
}

void MaterialVariantObject::apply() {
    if (!collected_) {
        collected_ = true;
        engine::GameObject* root = o ? o->gameObject() : gameObject();
        const std::string wanted = mat ? withoutInstance(mat->name()) : std::string();
        for (engine::Renderer* r : root->getComponentsInChildren<engine::Renderer>(true)) {
            std::vector<int> slots;
            const auto& materials = r->sharedMaterials();
            for (std::size_t i = 0; i < materials.size(); ++i)
                if (materials[i] && trimmed(materials[i]->name()) == wanted) slots.push_back(static_cast<int>(i));
            // The two lists run in parallel: a renderer without a matching slot still gets an
            // empty slot list, so that index k means the same renderer in both.
            renderers_.emplace_back(r);
            slots_.push_back(std::move(slots));
        }
    }
    // A choice outside the group is the caller's error: nothing is replaced.
    if (choice < 0 || choice >= static_cast<int>(group.materials.size())) return;
    for (std::size_t k = 0; k < renderers_.size(); ++k) {
        engine::Renderer* r = renderers_[k].get();
        if (!r || slots_[k].empty()) continue;
        // Works on a copy of the renderer's current list, so slots outside the recorded ones keep
        // their present materials. The list may have become shorter since the slots were recorded,
        // hence the check on each slot.
        auto materials = r->sharedMaterials();
        for (int slot : slots_[k])
            if (slot < static_cast<int>(materials.size())) materials[std::size_t(slot)] = group.materials[std::size_t(choice)];
        r->setSharedMaterials(std::move(materials));
    }
}

void MaterialVariantObject::stripForPlay() { GameUtils::destroySafe(engine::Ref<engine::Object>(this)); }

void VariantObject::save(OptionProperties& data) { data.put("actual", choice); }
void VariantObject::load(const OptionProperties& data) { choice = storedInt(data, "actual", choice); }

void VariantObject::choose(std::int32_t index, bool notifyTerrain) {
    if (index == -2) index = os.empty() ? 0 : engine::Random::range(0, static_cast<int>(os.size()));
    // Set before apply, which passes it on to the skirts; it also holds for later calls of apply.
    notify = notifyTerrain;
    choice = index;
    apply();
}

void VariantObject::apply() {
    for (std::size_t i = 0; i < os.size(); ++i) {
        engine::GameObject* v = os[i].get();
        if (!v) continue;
        // With three variants, choice 1 shows the second and hides the others. A choice that
        // matches no position, such as 5, hides all three.
        const bool chosen = static_cast<int>(i) == choice;
        v->setActive(chosen);
        for (ElevationSkirt* s : v->getComponentsInChildren<ElevationSkirt>(true)) s->setShown(chosen, notify);
    }
}

void VariantObject::stripForPlay() {
    for (std::size_t i = 0; i < os.size(); ++i)
        if (engine::GameObject* v = os[i].get(); v && static_cast<int>(i) != choice)
            GameUtils::destroySafe(engine::Ref<engine::Object>(v));
    // The component goes last, because the loop above still reads its list and its choice.
    GameUtils::destroySafe(engine::Ref<engine::Object>(this));
}

// An index outside the list hides every object in it.
void RandomVariantPicker::show(int index) {
    for (std::size_t i = 0; i < objects.size(); ++i)
        if (engine::GameObject* g = objects[i].get()) g->setActive(static_cast<int>(i) == index);
}

void RandomVariantPicker::start() {
    if (!objects.empty()) show(engine::Random::range(0, static_cast<int>(objects.size())));
}
