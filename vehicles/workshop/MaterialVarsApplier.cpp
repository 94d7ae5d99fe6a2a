/*
 * Indexes the states by name on waking, finds the material slot each one addresses and applies the
 * state named by test. Later calls to applyState() work from that index, so changes to states
 * after waking have no effect.
 */
#include "vehicles/workshop/MaterialVarsApplier.h"

#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

void MaterialVarsApplier::awake() {
    statesByName_.clear();
    // Of two states with the same name, the later one wins.
    for (const auto& s : states) statesByName_[s.name] = s;
    if (auto* r = getComponent<engine::MeshRenderer>()) {
        // The last slot with a matching name wins; without a match the state keeps the matID it
        // came with.
        const auto& shared = r->sharedMaterials();
        for (std::size_t i = 0; i < shared.size(); ++i)
            for (auto& [name, state] : statesByName_)
                if (shared[i] && state.materialName == shared[i]->name()) state.matID = static_cast<int>(i);
    }
    applyState(test);
}

void MaterialVarsApplier::applyState(std::string_view name) {
    auto it = statesByName_.find(name);
    if (it == statesByName_.end()) return;
    auto* r = getComponent<engine::MeshRenderer>();
    if (!r) return;
    const MaterialVarsState& state = it->second;
    const auto& materials = r->materials();
    if (state.matID < 0 || state.matID >= static_cast<int>(materials.size())) return;
    engine::Material* m = materials[static_cast<std::size_t>(state.matID)].get();
    if (!m) return;
    // Variables this state does not list keep the values an earlier state gave them.
    for (const auto& v : state.mods) {
        if (v.isColor) m->setColor(v.varName, v.color);
        else m->setFloat(v.varName, v.value);
    }
}
