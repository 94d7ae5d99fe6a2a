#pragma once
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"

namespace engine {
class Material;
class Texture;
}  // namespace engine

struct RandomVehiclePaintSkin {
    engine::Color color = engine::Color::white();
    std::shared_ptr<engine::Texture> texture;
};

// The paints a randomizer picks from.
class RandomPaintSkins : public engine::Cloneable<RandomPaintSkins, engine::Component> {
public:
    std::vector<RandomVehiclePaintSkin> skins;
    const char* typeName() const override { return "RandomPaintSkins"; }
};

// Gives a model one paint picked at random when it is created, so repeated models (traffic, parked
// vehicles) differ. The coloured copies of a material are made once and shared by every model.
class MaterialRandomizer : public engine::Cloneable<MaterialRandomizer> {
public:
    // The material replaced, matched by name.
    std::shared_ptr<engine::Material> mat;
    engine::Ref<RandomPaintSkins> group;

    const char* typeName() const override { return "MaterialRandomizer"; }
    void awake() override;

    // The shared copies of a source material, one per skin; made from the first group that asks.
    static const std::vector<std::shared_ptr<engine::Material>>& variants(const std::shared_ptr<engine::Material>& source,
                                                                          const RandomPaintSkins& skins);

private:
    static std::map<std::shared_ptr<engine::Material>, std::vector<std::shared_ptr<engine::Material>>>& variantCache();
};
