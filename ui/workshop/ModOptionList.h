#pragma once
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "vehicles/workshop/ModRevertButton.h"
#include "vehicles/workshop/VehicleMod.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class ModOption;
class ObjectSetItemView;
class OptionGroupMod;

// The option-group panel: one tile per alternative of the mod (empty places included); choosing a
// tile shows that alternative on the vehicle.
class ModOptionList : public engine::Cloneable<ModOptionList, ModRevertButton> {
public:
    const char* typeName() const override { return "ModOptionList"; }

    // Tile template (an ObjectSetItemView), kept hidden, and the tiles' container.
    engine::Ref<engine::GameObject> baseItem;
    engine::Ref<engine::GameObject> view;
    engine::Ref<engine::Button> revertButton;
    std::vector<engine::Ref<ObjectSetItemView>> tiles;
    engine::Ref<ModOption> selected;

    void bind(VehicleMod* mod) override;
    void refreshFromMod() override;
    // None means the option of the first tile.
    void selectOption(ModOption* option);
    OptionGroupMod* optionMod() const;

    void awake() override;
};

// One tile of the option list: the alternative's picture (or the empty place's), its price, or what
// unlocks it (a video, or following an account).
class ObjectSetItemView : public engine::Cloneable<ObjectSetItemView> {
public:
    const char* typeName() const override { return "ObjectSetItemView"; }

    engine::Ref<engine::GameObject> image;
    engine::Ref<engine::GameObject> noneImage;
    engine::Ref<engine::GameObject> check;
    engine::Ref<engine::GameObject> videoButton;
    engine::Ref<engine::GameObject> facebookView;
    engine::Ref<engine::GameObject> instagramView;
    engine::Ref<engine::GameObject> youtubeView;
    // The price view and its text.
    engine::Ref<engine::GameObject> moneyView;
    engine::Ref<engine::Text> moneyText;
    // Shows the alternative's name where no picture of it is rendered.
    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Button> button;
    engine::Ref<ModOption> obj;
    engine::Ref<ModOptionList> list;

    void bind(ModOptionList* owner, ModOption* option);
    void refreshState();
    void showSelected();
    // The tile's button.
    void buy();
    void followToUnlock();
    void watchToUnlock();

    void awake() override;

private:
    // The account that still locks the option, when one does.
    bool socialLocked(std::string* showName = nullptr) const;
    bool videoOffered() const;
    bool empty_ = true;
};
