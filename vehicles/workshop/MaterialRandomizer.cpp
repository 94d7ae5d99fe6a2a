/*
 * Picks a random skin when a model wakes and swaps the matching material in the renderers below it
 * for a coloured copy. The copies sit in a static cache keyed by source material, so the first
 * model to ask makes them and later ones only look them up.
 */
#include "vehicles/workshop/MaterialRandomizer.h"

#include "core/components/InteriorSpaceObject.h"
#include "engine/core/GameObject.h"
#include "engine/math/Random.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/workshop/PaintSection.h"

std::map<std::shared_ptr<engine::Material>, std::vector<std::shared_ptr<engine::Material>>>&
MaterialRandomizer::variantCache() {
    // The cache holds shared pointers as keys and values, so sources and copies stay alive until
    // the program ends.
    static std::map<std::shared_ptr<engine::Material>, std::vector<std::shared_ptr<engine::Material>>> cache;
    return cache;
}

const std::vector<std::shared_ptr<engine::Material>>& MaterialRandomizer::variants(
    const std::shared_ptr<engine::Material>& source, const RandomPaintSkins& skins) {
    auto& cache = variantCache();
    auto it = cache.find(source);
    // The lookup ignores the skins passed in, so the list may be shorter than the caller's group.
    if (it != cache.end()) return it->second;
    std::vector<std::shared_ptr<engine::Material>> list;
    for (const auto& s : skins.skins) {
        auto m = engine::Material::create(*source);
        m->setColor(s.color);
        m->setTexture("_MainTex", s.texture);
        list.push_back(std::move(m));
    }
    // Map entries do not move when others are added, so the returned reference stays valid.
    return cache.emplace(source, std::move(list)).first->second;
}

void MaterialRandomizer::awake() {
    RandomPaintSkins* skins = group.get();
    if (!mat || !skins || skins->skins.empty()) return;
    int k = engine::Random::range(0, static_cast<int>(skins->skins.size()));
    std::string wanted = paintMaterialName(mat->name());
    const auto& list = variants(mat, *skins);
    // A cache made from a smaller group has no variant k: the paint stays.
    if (k >= 0 && k < static_cast<int>(list.size())) {
        std::shared_ptr<engine::Material> variant = list[static_cast<std::size_t>(k)];
        for (auto* r : getComponentsInChildren<engine::MeshRenderer>(true))
            replaceNamedMaterials(*r, wanted, [&](const engine::Material&) { return variant; });
    }
    // Repeated models differ inside too: each copy gets its own interior light.
    if (auto* interior = getComponent<InteriorSpaceObject>()) interior->intensity = engine::Random::range(0.0f, 1.0f);
}
