// The world editor's panel of a traffic-light group ("Editor/TrafficLightOptions"): the group's
// yellow time and one row per light (its letter, turn and green time). The inspector shows it as its
// traffic-light section.
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "ui/traffic/TrafficLightPanels.h"

using namespace engine;

namespace {

// Builds the template of the panel as a tree of UI nodes and registers the builder under a
// resource path. The script components sit on the root and on the sample row, and the builder
// hands them direct pointers to their inputs, texts and list, so the wiring doesn't rest on node
// names. Nothing here fills in a group's values or reads them back.
constexpr const char* templatePath = "Editor/TrafficLightOptions";

GameObject* buildPanel() {
    GameObject* root = GameObject::createTemplate("TrafficLightOptions");
    root->addComponent<RectTransform>()->setSizeDelta({320, 360});
    Image* back = UIFactory::createImage(root->transform(), "Panel", uikit::kPanel, {320, 360});
    Transform* p = back->transform();
    auto* panel = root->addComponent<TrafficLightOptionsPanel>();
    uikit::place(uikit::label(p, "YellowLabel", Localization::translate("light_yellow"), 16, {140, 32})->rectTransform(), {-80, 150});
    InputField* yellow = UIFactory::createInputField(p, "Yellow", "3", {120, 32});
    uikit::place(yellow->gameObject()->getComponent<RectTransform>(), {80, 150});
    panel->input = yellow;

    RectTransform* rows = UIFactory::createNode(p, "Lights", {300, 280});
    uikit::place(rows, {0, -20});
    auto* column = rows->gameObject()->addComponent<VerticalLayoutGroup>();
    // Rows keep their own height of 32, so the 280-high list holds seven: 7 * 32 + 6 * 4 = 248,
    // while eight would need 284.
    column->spacing = 4;
    column->childControlHeight = false;
    column->childForceExpandHeight = false;
    column->childAlignment = TextAnchor::UpperCenter;
    panel->view = rows->gameObject();

    // The row template beside the list (the list is emptied on every show).
    RectTransform* row = UIFactory::createNode(p, "Light", {300, 32});
    auto* r = row->gameObject()->addComponent<TrafficLightPhaseRow>();
    // The three cells take 40 + 100 + 120 = 260 of the row's 300 width; widening one means moving
    // its neighbours too.
    Text* name = uikit::label(row->transform(), "Name", "A", 18, {40, 32});
    uikit::place(name->rectTransform(), {-125, 0});
    r->nameText = name;
    InputField* order = UIFactory::createInputField(row->transform(), "Order", Localization::translate("light_order"), {100, 30});
    uikit::place(order->gameObject()->getComponent<RectTransform>(), {-35, 0});
    r->orderInput = order;
    InputField* green = UIFactory::createInputField(row->transform(), "Green", Localization::translate("light_green"), {120, 30});
    uikit::place(green->gameObject()->getComponent<RectTransform>(), {85, 0});
    r->greenInput = green;
    // Hidden, so that the sample row with its letter "A" doesn't show over the list.
    row->gameObject()->setActive(false);
    panel->baseItem = r;
    return root;
}

// The builder is passed as a function, not called here, so the translated texts are looked up only
// when the template is built.
const ContentRegistration registration([] { Resources::registerTemplate(templatePath, buildPanel); });

}  // namespace
