/*
 * Gathers a group's alternative objects, stores the chosen index under "obj" and keeps only the
 * matching object active. getOptions builds the list on first use, and readData and apply both go
 * through it, so the options exist before one is chosen or shown. Places in the list can be null,
 * and the loops skip them.
 */
#include "vehicles/workshop/OptionGroupMod.h"

#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "vehicles/workshop/ModDataValues.h"
#include "vehicles/workshop/ModPriceLine.h"

using engine::GameObject;
using engine::Ref;

std::vector<Ref<ModOption>> OptionGroupMod::collect(const GameObject* from) {
    std::vector<Ref<ModOption>> out;
    if (!from) return out;
    for (auto* child : from->transform()->children()) {
        auto* o = child->gameObject()->getComponent<ModOption>();
        if (!o || o->i < 0) continue;
        auto at = static_cast<std::size_t>(o->i);
        // Children with indices 0 and 3 give four places, of which 1 and 2 stay null.
        if (out.size() < at + 1) out.resize(at + 1);
        out[at] = o;
    }
    return out;
}

const std::vector<Ref<ModOption>>& OptionGroupMod::getOptions() {
    if (optionsBuilt_) return options_;
    optionsBuilt_ = true;
    OptionGroupMod* tpl = group.get();
    // A group that names itself counts as having no template; its own children are the options.
    if (!tpl || tpl == this) {
        options_ = collect(gameObject());
        return options_;
    }
    options_.clear();
    for (const auto& source : collect(tpl->gameObject())) {
        // Empty places are dropped here, so a position in a copied list can differ from the
        // option's `i`. That is why readData and apply compare `i`.
        if (!source) continue;
        GameObject* copy = engine::instantiate(source->gameObject(), transform());
        options_.push_back(copy->getComponent<ModOption>());
    }
    if (optimize)
        if (engine::Transform* parent = transform()->parent())
            for (const auto& o : options_)
                if (o) o->transform()->setParent(parent, true);
    return options_;
}

void OptionGroupMod::writeData(ModData& data) {
    if (ModOption* a = actual.get()) data.put("obj", a->i);
}

void OptionGroupMod::readData(const ModData& data) {
    // With nothing stored, index 0 is wanted. If no option has the wanted index, `actual` stays
    // null and apply hides them all.
    std::int32_t wanted = modValueOr<std::int32_t>(data, "obj", 0);
    actual = nullptr;
    for (const auto& o : getOptions())
        if (o && o->i == wanted) {
            actual = o;
            break;
        }
    apply();
}

void OptionGroupMod::apply() {
    ModOption* a = actual.get();
    for (const auto& o : getOptions())
        if (o) o->gameObject()->setActive(a && o->i == a->i);
}

void OptionGroupMod::addPriceLines(std::vector<ModPriceLine>& lines) {
    ModOption* a = actual.get();
    if (!a) return;
    // The same default as in readData, so option 0 is not billed on a mod without stored data.
    std::int32_t saved = modValueOr<std::int32_t>(savedData(), "obj", 0);
    if (a->i != saved) lines.push_back({this, "type", a->price(this)});
}
