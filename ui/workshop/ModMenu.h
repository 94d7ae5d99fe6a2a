#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Color.h"
#include "engine/math/Vector3.h"
#include "vehicles/unit/ModData.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine
class BillView;
class ColorPicker;
class ModPoint;
class ModRevertButton;

// The workshop's screen ("ModMenu"): the mod points' buttons, one section button per mod of the
// selected point, the four mod panels, copy / paste / revert, the colour palette and wheel, the bill
// and switching between the vehicles.
class ModMenu : public engine::Cloneable<ModMenu>, public engine::SingleInstance<ModMenu> {
public:
    const char* typeName() const override { return "ModMenu"; }
    static constexpr const char* templatePath = "UI/WorkshopMenu";
    // Section buttons are made from "ModSectionButtons/" + the section kind's name.
    static constexpr const char* sectionButtonsPath = "ModSectionButtons/";

    engine::Ref<engine::Text> nameText;
    // Shown while no point is selected, and while one is.
    engine::Ref<engine::GameObject> modPoints;
    engine::Ref<engine::GameObject> modView;
    engine::Ref<engine::GameObject> sectionsView;
    engine::Ref<ModRevertButton> paintUI;
    engine::Ref<ModRevertButton> objectSetUI;
    engine::Ref<ModRevertButton> suspensionUI;
    engine::Ref<ModRevertButton> decalUI;
    engine::Ref<engine::GameObject> colorPalete;
    engine::Ref<ColorPicker> colorUI;
    engine::Ref<BillView> checkoutUI;
    engine::Ref<ModPoint> selectedPoint;
    std::optional<std::map<std::string, ModData>> clipboard;
    std::function<void(engine::Color)> colorCallback;
    // The colour the caller had when it opened the palette: the wheel starts on it and cancel
    // hands it back.
    engine::Vector3 restoreHsv{0.0f, 0.0f, 1.0f};

    // Bound to the handlers below when the menu wakes (any may be empty).
    engine::Ref<engine::Button> copyButton, pasteButton, revertButton, deselectButton, checkoutButton,
        cancelChekoutButton, cancelButton, nextButton, prevButton, wheelButton, paletteCloseButton, selectColorButton,
        cancelColorButton;

    // Makes the menu from its template under the menu navigator when the scene has none.
    static ModMenu* ensureMenu();

    void refreshVehicle();
    void selectPoint(ModPoint* point);
    void openModPanel(int section);
    void openColorPalette(engine::Color color, std::function<void(engine::Color)> callback);
    void pickColor(engine::Color color);
    // From the palette to the wheel, which starts on the caller's colour and previews as it moves.
    void openColorWheel();

    // Button handlers.
    void copy();
    void paste();
    void revert();
    void deselect();
    void checkout();
    void cancelChekout();
    void cancel();
    void next();
    void prev();
    void selectColor();
    void cancelColor();

    void awake() override;
    void onEnable() override;
    void onDestroy() override;

private:
    void hidePanels();
    void hideColorWheel();
    void switchVehicle(bool forward);
    engine::Color restoreColor_ = engine::Color::white();
};
