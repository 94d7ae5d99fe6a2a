#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "vehicles/workshop/ModRevertButton.h"
#include "vehicles/workshop/ModSkinInfo.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Button;
class GameObject;
class Image;
class RawImage;
class Text;
}  // namespace engine
class PaintSection;
class SkinItem;
class SkinModPanel;

// The skin tiles of the paint panel, with an extra tile for adding a picture kept last.
class SkinList : public engine::Cloneable<SkinList> {
public:
    const char* typeName() const override { return "SkinList"; }

    // Tile template (a SkinItem), kept hidden, and the tiles' container.
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> view;
    // The "add a skin" tile inside the container.
    engine::Ref<engine::GameObject> ignoreChild;
    std::vector<engine::Ref<SkinItem>> tiles;
    std::optional<ModSkinInfo> selected;

    void bind(SkinModPanel* panel);
    // None means the first tile's skin.
    void select(const std::optional<ModSkinInfo>& skin);
    SkinModPanel* panel() const { return panel_.get(); }

private:
    engine::Ref<SkinModPanel> panel_;
};

// One skin tile: its picture, name, price or video, and a check mark when chosen.
class SkinItem : public engine::Cloneable<SkinItem> {
public:
    const char* typeName() const override { return "SkinItem"; }

    engine::Ref<engine::RawImage> image;
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::GameObject> videoButton;
    engine::Ref<engine::GameObject> moneyView;
    engine::Ref<engine::Text> moneyText;
    engine::Ref<engine::GameObject> check;
    engine::Ref<engine::Button> button;
    ModSkinInfo s;

    void bind(SkinList* list, const ModSkinInfo& skin);
    void refreshState();
    void showSelected();
    void buy();

    void awake() override;

private:
    engine::Ref<SkinList> list_;
};

// The paint panel: the section's skins, which paint slot it follows (or none), and its colour.
class SkinModPanel : public engine::Cloneable<SkinModPanel, ModRevertButton> {
public:
    const char* typeName() const override { return "SkinModPanel"; }

    engine::Ref<SkinList> skins;
    // One check mark per paint slot, and the last for no slot.
    std::vector<engine::Ref<engine::GameObject>> groupCheck;
    // The buttons of the check marks, in the same order.
    std::vector<engine::Ref<engine::Button>> groupButtons;
    engine::Ref<engine::GameObject> color1View;
    engine::Ref<engine::Image> color1Image;
    engine::Ref<engine::Button> colorButton, addSkinButton, revertButton;

    void bind(VehicleMod* mod) override;
    void refreshFromMod() override;
    void refreshView();
    void setSkin(const ModSkinInfo& skin);
    void selectGroup(int index);
    void startSelectColor();
    void addSkin();
    PaintSection* section() const;

    void awake() override;
};
