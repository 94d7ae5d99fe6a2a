#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RawImage;
class Text;
}  // namespace engine
class MaterialVariantObject;
class ObjectIconRenderer;
class VariantObject;

// One button of the material list: a picture of its material's main texture (index 0..), or the
// random view (index -1); its check shows while the option's choice is its index. Pressing it chooses.
class MaterialChoiceButton : public engine::Cloneable<MaterialChoiceButton> {
public:
    const char* typeName() const override { return "MaterialChoiceButton"; }
    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::GameObject> randomView, check;

    void setChoice(MaterialVariantObject* option, std::int32_t index);
    void set();
    std::int32_t index() const { return index_; }
    MaterialVariantObject* option() const;

    // The button on the same object presses it.
    void awake() override;
    void update() override;

private:
    engine::Ref<engine::Component> option_;
    std::int32_t index_ = -1;
};

// The material sub-panel of the inspector: the option's name and a button per index -1 (random) to
// the last material of its group, cloned from `baseItem` under `view`.
class MaterialSelectPanel : public engine::Cloneable<MaterialSelectPanel> {
public:
    const char* typeName() const override { return "MaterialSelectPanel"; }
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> view, baseItem;

    void bind(MaterialVariantObject* option);
    MaterialVariantObject* option() const;

private:
    engine::Ref<engine::Component> option_;
};

// One entry of the variant list: a picture of its variant (index 0..), the random view (-2) or
// nothing (-1, no variant); its check shows while the choice is its index. Pressing it chooses.
class EditorPreviewItem : public engine::Cloneable<EditorPreviewItem> {
public:
    const char* typeName() const override { return "EditorPreviewItem"; }
    engine::Ref<ObjectIconRenderer> image;
    engine::Ref<engine::GameObject> randomView, check;

    void bind(VariantObject* choice, std::int32_t index);
    void set();
    std::int32_t index() const { return index_; }

    void awake() override;
    void update() override;

private:
    VariantObject* choice() const;
    engine::Ref<engine::Component> choice_;
    std::int32_t index_ = -1;
};

// The variant sub-panel of the inspector (a "sets" list): the choice's name and an entry per index
// -2 (random), -1 (none) and each variant, cloned from `baseItem` under `view`.
class ObjectOptionsPanel : public engine::Cloneable<ObjectOptionsPanel> {
public:
    const char* typeName() const override { return "ObjectOptionsPanel"; }
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> view, baseItem;

    void bind(VariantObject* choice);
    VariantObject* choice() const;

private:
    engine::Ref<engine::Component> choice_;
};
