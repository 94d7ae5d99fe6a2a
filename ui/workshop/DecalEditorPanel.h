#pragma once
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/ModRevertButton.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Slider;
}  // namespace engine
class DecalItem;
class PlacedDecal;

// The decal panel: a list of decal tiles to drag onto the vehicle and, with a placed decal
// selected, its colour, size and delete.
class DecalEditorPanel : public engine::Cloneable<DecalEditorPanel, ModRevertButton>, public DecalPanelLink {
public:
    const char* typeName() const override { return "DecalEditorPanel"; }

    // The placement aids shown with the panel.
    engine::Ref<engine::GameObject> decalsPoints;
    // Tile template (a DecalItem), kept hidden, and the container of the tiles.
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> view;
    // The list view (nothing selected) and the single-decal view.
    engine::Ref<engine::GameObject> decalsView;
    engine::Ref<engine::GameObject> decalView;
    engine::Ref<engine::GameObject> color1View;
    engine::Ref<engine::Image> color1Image;
    engine::Ref<engine::Slider> sizeSlider;
    engine::Ref<engine::Button> deleteButton, colorButton, revertButton;
    std::vector<engine::Ref<DecalItem>> items;
    engine::Ref<PlacedDecal> decal;

    void bind(VehicleMod* mod) override;
    void refreshFromMod() override;
    void selectDecal(PlacedDecal* placed) override;
    PlacedDecal* selectedDecal() const override;
    void refresh();
    DecalMod* decalMod() const;

    // Handlers.
    void deleteDecal();
    void startSelectColor();
    void applyColor(engine::Color color);
    void setSize(float size);

    void awake() override;
    void onEnable() override;
    void onDisable() override;
};
