#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "world/sections/ObjectPalette.h"

namespace engine {
class GameObject;
class Slider;
class Text;
}  // namespace engine
class ObjectIconRenderer;
class TerrainEditorPanel;

// The drawn terrain panel over TerrainEditorPanel: one button per brush mode, the intensity and
// radius sliders, and the pickers the panel lists (brush shapes always, ground layers in texture
// mode, tree kinds in tree mode), rebuilt from the panel's lists whenever the brush mode changes
// (a mode button, B, the tools panel opening it).
class TerrainPanelView : public engine::Cloneable<TerrainPanelView>, public engine::SingleInstance<TerrainPanelView> {
public:
    const char* typeName() const override { return "TerrainPanelView"; }

    engine::Ref<TerrainEditorPanel> panel;
    engine::Ref<engine::Slider> intensitySlider, radiusSlider;
    engine::Ref<engine::Text> modeText;
    // Containers of the pickers, their hidden item templates (a button; shapes and layers show their
    // texture in a RawImage, trees their name), and the groups shown per mode.
    engine::Ref<engine::GameObject> masksView, texturesView, treesView;
    engine::Ref<engine::GameObject> pictureItem, nameItem;
    engine::Ref<engine::GameObject> texturesGroup, treesGroup;

    // A mode button: the brush takes the mode (1 height, 2 trees, 3 textures, 4 fit, 5 smooth).
    void setMode(int mode);
    void setIntensity(float v);
    void setRadius(float v);
    // The mode whose pickers are shown (-1 before the first rebuild).
    int shownMode() const { return shownMode_; }
    // The translation key of a brush mode's name.
    static const char* modeKey(int mode);

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }
    void lateUpdate() override;
    void rebuild();

private:
    int shownMode_ = -1;
};

// The drawn object palette: one tab per kind of catalogue template (an EditorObjectCatalog each, its
// entries dragged into the view), one tab shown at a time.
class EditorPaletteView : public engine::Cloneable<EditorPaletteView>, public engine::SingleInstance<EditorPaletteView> {
public:
    const char* typeName() const override { return "EditorPaletteView"; }

    // The tabs' lists and their buttons' "Active" marks, in the same order.
    std::vector<engine::Ref<engine::GameObject>> tabs;
    std::vector<engine::Ref<engine::GameObject>> tabMarks;

    void showTab(int index);
    int shownTab() const { return shown_; }

    void awake() override { claimInstance(); }
    void start() override { showTab(0); }
    void onDestroy() override { releaseInstance(); }

private:
    int shown_ = -1;
};

// The picture of a palette entry: the entry's template drawn by the object picture beside it, made
// when the entry is first shown and kept while the entry lives.
class PaletteEntryPicture : public engine::Cloneable<PaletteEntryPicture>, public PalettePicture {
public:
    const char* typeName() const override { return "PaletteEntryPicture"; }
    engine::Ref<ObjectIconRenderer> icon;
    void showObject(engine::GameObject* object) override;
};
