#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Texture2D;
}  // namespace engine

// The terrain panel of the world editor, as the operations its controls call: it sets the terrain
// brush's mode, mask, layer or tree kind, intensity and radius, and lists what its three pickers show
// (ground layers, brush shapes, tree kinds with -1 for a random kind). The screen that draws these
// lists and sliders binds its controls to these operations.
class TerrainEditorPanel : public engine::Cloneable<TerrainEditorPanel> {
public:
    const char* typeName() const override { return "TerrainEditorPanel"; }

    struct TextureItem {
        int index = 0;
        std::shared_ptr<engine::Texture2D> texture;
    };
    struct TreeItem {
        int index = -1;  // -1: a random kind per tree
        engine::Ref<engine::GameObject> tree;
    };

    // The brush shapes offered.
    std::vector<std::shared_ptr<engine::Texture2D>> brushes;
    // Slider values.
    float intensity = 0.5f;
    float radius = 10.0f;

    // What the pickers show, rebuilt by setMode.
    std::vector<TextureItem> textureItems;
    std::vector<std::shared_ptr<engine::Texture2D>> brushItems;
    std::vector<TreeItem> treeItems;
    bool texturesShown = false;
    bool treesShown = false;

    // Opening the panel: the first shape and the height mode.
    void open();
    void setMode(int mode);
    void applySliders();
    void setIntensity(float v);
    void setRadius(float v);
    // Picker selections.
    void selectLayer(int index);
    void selectTree(int index);
    void selectMask(const std::shared_ptr<engine::Texture2D>& mask);
};
