// The controls menu: a title, a back button and a scrolling column that ControlsMenu fills with one
// block per input group and then the loose key rows, copied from the hidden templates below it.
#include "content/input/InputContent.h"
#include "content/input/UiParts.h"
#include "ui/ControlsMenu.h"
#include "ui/InputGroupPanel.h"
#include "ui/InputTypeItem.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/KeyBindingRow.h"
#include "core/text/Localization.h"

using engine::Color;
using engine::Ref;
using engine::Vector2;

namespace {

const Color kBackdrop{0.08f, 0.09f, 0.11f, 0.96f};
const Color kBlock{0.17f, 0.19f, 0.23f, 1.0f};
const Color kInk{0.93f, 0.94f, 0.96f, 1.0f};
const Color kKey{0.85f, 0.87f, 0.9f, 1.0f};
const Color kSelected{0.98f, 0.72f, 0.15f, 1.0f};

// Shared by the row, its label and its key buttons; the buttons are 6 less, 34 high, which leaves
// a margin between rows.
constexpr float kRowHeight = 40.0f;

// Name on the left, the primary and secondary key buttons on the right.
KeyBindingRow* keyRow(engine::Transform* parent) {
    engine::RectTransform* row = engine::UIFactory::createNode(parent, "KeyRow", {800, kRowHeight});
    uiparts::prefer(row->gameObject(), -1, kRowHeight);
    auto* binding = row->gameObject()->addComponent<KeyBindingRow>();
    // The name and both key texts are empty in the template; KeyBindingRow reaches them through
    // the pointers set below.
    engine::Text* name = uiparts::label(row->transform(), "Name", "", 20, {440, kRowHeight}, kInk);
    uiparts::place(name->rectTransform(), {0, 0.5f}, {10, 0}, {440, kRowHeight});
    // The listeners hold a Ref and test it before use, so a click that comes after the component
    // is gone does nothing.
    Ref<KeyBindingRow> self(binding);
    // Both buttons hang on the row's right edge, so they stay there when the layout widens the
    // row. Their offsets are 240 apart and each is 220 wide, which leaves a gap of 20.
    auto keyButton = [&](const char* slot, float x) {
        engine::Button* b = engine::UIFactory::createButton(row->transform(), slot, "", {220, kRowHeight - 6});
        b->getComponent<engine::Image>()->setColor(kKey);
        uiparts::place(b->getComponent<engine::RectTransform>(), {1, 0.5f}, {x, 0}, {220, kRowHeight - 6});
        return b;
    };
    engine::Button* primary = keyButton("Primary", -250);
    engine::Button* secondary = keyButton("Secondary", -10);
    primary->onClick.addListener([self] {
        if (self) self->pressPrimary();
    });
    secondary->onClick.addListener([self] {
        if (self) self->pressSecondary();
    });
    binding->nameText = name;
    // createButton names its label "Text", and the result of find is used unchecked, so this name
    // has to match the factory's.
    binding->primaryKeyText = primary->transform()->find("Text")->gameObject()->getComponent<engine::Text>();
    binding->secondaryKeyText = secondary->transform()->find("Text")->gameObject()->getComponent<engine::Text>();
    // Switched off itself, and not just through the templates node, because a copy placed
    // elsewhere is no longer covered by that node.
    row->gameObject()->setActive(false);
    return binding;
}

// A selectable device type: a button with its name and a bar under it while it is the group's type.
InputTypeItem* typeItem(engine::Transform* parent) {
    engine::Button* b = engine::UIFactory::createButton(parent, "TypeItem", "", {200, 40});
    b->getComponent<engine::Image>()->setColor(kKey);
    uiparts::prefer(b->gameObject(), 200, 40);
    auto* item = b->gameObject()->addComponent<InputTypeItem>();
    engine::Image* bar = engine::UIFactory::createImage(b->transform(), "Selected", kSelected, {200, 5});
    // The bar lies over the button's lower edge; as a raycast target it would take the clicks
    // meant for the button.
    bar->raycastTarget = false;
    // The anchors span the button's bottom edge, so the size delta is added to the button's width:
    // 200 + 0 = 200 across, and 5 high. The bar therefore follows if the layout resizes the
    // button.
    bar->rectTransform()->setAnchors({0, 0}, {1, 0});
    bar->rectTransform()->setPivot({0.5f, 0});
    bar->rectTransform()->setSizeDelta({0, 5});
    bar->rectTransform()->setAnchoredPosition({0, 0});
    item->nameText = b->transform()->find("Text")->gameObject()->getComponent<engine::Text>();
    // Only the bar is the selected view, so switching it on or off leaves the button visible and
    // clickable.
    item->selectedView = bar->gameObject();
    Ref<InputTypeItem> self(item);
    b->onClick.addListener([self] {
        if (self) self->press();
    });
    b->gameObject()->setActive(false);
    return item;
}

// A labelled slider row; returns the slider, its row in `view`.
engine::Slider* sliderRow(engine::Transform* parent, const char* name, const char* key, float lo, float hi,
                          engine::GameObject*& view) {
    engine::RectTransform* row = engine::UIFactory::createNode(parent, name, {800, 36});
    uiparts::prefer(row->gameObject(), -1, 36);
    // Translated once, while the template is built; the label holds the finished string and not
    // the key.
    engine::Text* t = uiparts::label(row->transform(), "Label", Localization::translate(key), 20, {300, 36}, kInk);
    uiparts::place(t->rectTransform(), {0, 0.5f}, {10, 0}, {300, 36});
    engine::Slider* s = engine::UIFactory::createSlider(row->transform(), "Slider", {440, 20});
    uiparts::place(s->getComponent<engine::RectTransform>(), {1, 0.5f}, {-20, 0}, {440, 20});
    // Only the range is set here. The value is left for the panel to fill in from its group.
    s->setMinValue(lo);
    s->setMaxValue(hi);
    // The row goes back separately so that the panel can hide label and slider together when a
    // setting does not apply.
    view = row->gameObject();
    return s;
}

// The layout stacks children in the order they are made, so the order of the calls below is the
// order on screen: name, device types, three sliders, inputs.
InputGroupPanel* groupPanel(engine::Transform* parent, KeyBindingRow* rowTemplate) {
    engine::Image* bg = engine::UIFactory::createImage(parent, "GroupPanel", kBlock, {800, 200});
    auto* layout = bg->gameObject()->addComponent<engine::VerticalLayoutGroup>();
    layout->padding = {12, 12, 10, 12};
    layout->spacing = 6;
    layout->childForceExpandHeight = false;
    auto* panel = bg->gameObject()->addComponent<InputGroupPanel>();

    engine::Text* title = uiparts::label(bg->transform(), "Name", "", 24, {760, 34}, kSelected);
    uiparts::prefer(title->gameObject(), -1, 34);
    panel->nameText = title;

    engine::RectTransform* types = engine::UIFactory::createNode(bg->transform(), "Types", {760, 44});
    uiparts::prefer(types->gameObject(), -1, 44);
    auto* row = types->gameObject()->addComponent<engine::HorizontalLayoutGroup>();
    row->spacing = 8;
    row->childForceExpandWidth = false;
    panel->typesView = types;

    // One variable serves all three calls, so each row has to be stored before the next call
    // overwrites it.
    engine::GameObject* view = nullptr;
    // Sensitivity and speed start at 0.1, so the sliders cannot bring them to zero, while a
    // deadzone of 0 is allowed.
    panel->sensitivitySlider = sliderRow(bg->transform(), "Sensitivity", "input_sensitivity", 0.1f, 3.0f, view);
    panel->sensitivityView = view;
    panel->speedSlider = sliderRow(bg->transform(), "Speed", "input_speed", 0.1f, 3.0f, view);
    panel->speedView = view;
    panel->deadzoneSlider = sliderRow(bg->transform(), "Deadzone", "input_deadzone", 0.0f, 0.5f, view);
    panel->deadzoneView = view;
    Ref<InputGroupPanel> self(panel);
    // Connected after the ranges are set, so setting them cannot call applySliders on a half-built
    // panel. One listener serves all three sliders, ignores the value passed and lets the panel
    // handle them together.
    for (engine::Slider* s : {panel->sensitivitySlider.get(), panel->speedSlider.get(), panel->deadzoneSlider.get()})
        s->onValueChanged.addListener([self](float) {
            if (self) self->applySliders();
        });

    // Starts with no height and no children; its own layout gives it the height of the key rows
    // copied into it.
    engine::RectTransform* inputs = engine::UIFactory::createNode(bg->transform(), "Inputs", {760, 0});
    auto* column = inputs->gameObject()->addComponent<engine::VerticalLayoutGroup>();
    column->spacing = 4;
    column->childForceExpandHeight = false;
    panel->inputsView = inputs;
    // This row lies outside the panel and is the same one the menu uses for loose keys, so a
    // change to it shows in both places.
    panel->inputBaseItem = rowTemplate;
    // The type item template is the panel's own, after everything the layout places.
    panel->typeBaseItem = typeItem(bg->transform());
    bg->gameObject()->setActive(false);
    return panel;
}

}  // namespace

// Builds the fixed frame first, then the list, then the templates. The menu component is added
// early because the back button's listener needs it, and its pointers are filled in as the parts
// appear.
engine::GameObject* buildControlsMenuTemplate() {
    engine::RectTransform* root = uiparts::templateRoot("ControlsMenu");
    engine::GameObject* go = root->gameObject();
    go->addComponent<engine::Image>()->setColor(kBackdrop);  // also keeps clicks off the game
    auto* menu = go->addComponent<ControlsMenu>();

    engine::Text* title =
        uiparts::label(root->transform(), "Title", Localization::translate("controls_title"), 32, {600, 50}, kInk);
    uiparts::place(title->rectTransform(), {0, 1}, {40, -14}, {600, 50});
    engine::Button* back =
        engine::UIFactory::createButton(root->transform(), "Back", Localization::translate("controls_back"), {180, 50});
    uiparts::place(back->getComponent<engine::RectTransform>(), {1, 1}, {-40, -14}, {180, 50});
    Ref<ControlsMenu> self(menu);
    back->onClick.addListener([self] {
        if (self) self->close();
    });

    engine::ScrollRect* scroll = engine::UIFactory::createScrollView(root->transform(), "Scroll", {1000, 600});
    // The image is made clear and not removed, so the backdrop shows through the list.
    scroll->getComponent<engine::Image>()->setColor({0, 0, 0, 0});
    // The 80 keeps the list clear of the title and back button, which take up 14 + 50 = 64 at the
    // top.
    uiparts::stretch(scroll->getComponent<engine::RectTransform>(), {40, 20}, {40, 80});
    // Clamped stops the list at its ends with no overshoot or spring back.
    scroll->movementType = engine::ScrollRect::MovementType::Clamped;
    engine::RectTransform* content = scroll->content();
    auto* column = content->gameObject()->addComponent<engine::VerticalLayoutGroup>();
    column->padding = {0, 0, 0, 10};
    column->spacing = 10;
    column->childForceExpandHeight = false;
    // The fitter makes the content as tall as the column's blocks together. Without it the height
    // would not follow the number of rows, and the scroll range would be wrong.
    content->gameObject()->addComponent<engine::ContentSizeFitter>()->verticalFit =
        engine::ContentSizeFitter::FitMode::PreferredSize;
    menu->view = content;

    // The templates the menu copies, kept switched off beside the list.
    engine::RectTransform* templates = engine::UIFactory::createNode(root->transform(), "Templates", {800, 200});
    // Lying outside the scrolled content, the templates take no room in the column.
    templates->gameObject()->setActive(false);
    // The row has to exist before the group panel, which keeps a pointer to it.
    KeyBindingRow* row = keyRow(templates->transform());
    menu->baseItem = row;
    menu->groupBaseItem = groupPanel(templates->transform(), row);
    return go;
}
