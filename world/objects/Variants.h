#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "career/StationDecoration.h"
#include "editor/EditorObjectOption.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Material;
class Renderer;
}  // namespace engine

// A group of materials to choose from, with its icon and name.
struct MaterialGroup {
    OptionIcon icon = OptionIcon::None;
    std::string showName;
    std::vector<std::shared_ptr<engine::Material>> materials;
};

// Swaps the slots of one template material on every renderer below the object for a choice of the
// group ("mat_id"). The slots are found once, by the material's name without " (Instance)" and
// surrounding spaces, and kept, so later choices replace the same slots.
class MaterialVariantObject : public engine::Cloneable<MaterialVariantObject, EditorObjectOption> {
public:
    const char* typeName() const override { return "MaterialVariantObject"; }

    MaterialGroup group;
    std::shared_ptr<engine::Material> mat;
    std::int32_t choice = 0;

    void save(OptionProperties& data) override;
    void load(const OptionProperties& data) override;
    OptionIcon defaultIcon() const override;
    void randomize() override { choose(-1); }
    // -1: a random material of the group.
    void choose(std::int32_t index);
    void apply() override;
    void stripForPlay() override;

private:
    bool collected_ = false;
    std::vector<engine::Ref<engine::Renderer>> renderers_;
    std::vector<std::vector<int>> slots_;
};

// Shows one of several child variants ("actual") and hides the others with the skirts under them.
class VariantObject : public engine::Cloneable<VariantObject, EditorObjectOption> {
public:
    const char* typeName() const override { return "VariantObject"; }

    std::vector<engine::Ref<engine::GameObject>> os;
    std::int32_t choice = 0;
    bool notify = false;

    void save(OptionProperties& data) override;
    void load(const OptionProperties& data) override;
    OptionIcon defaultIcon() const override { return OptionIcon::Object; }
    void randomize() override { choose(-2, true); }
    // -2: a random variant.
    void choose(std::int32_t index, bool notifyTerrain);
    void apply() override;
    void stripForPlay() override;
};

// Shows one random child of its list when it starts. A loading station may copy it onto its
// parking slots as decoration, each slot with the chance `prob`.
class RandomVariantPicker : public engine::Cloneable<RandomVariantPicker>, public StationDecoration {
public:
    const char* typeName() const override { return "RandomVariantPicker"; }
    std::vector<engine::Ref<engine::GameObject>> objects;
    float prob = 1.0f;
    float decorationChance() const override { return prob; }
    void show(int index);
    void start() override;
};
