// The colour wheel: a hue/saturation plane with a dot, a brightness slider, cancel and select; on
// its own as the colour dialog, and inside the workshop menu.
#include "content/ContentRegistration.h"
#include "content/ui/UiKit.h"
#include "content/workshop_menu/ColorWheelParts.h"
#include "engine/core/GameObject.h"
#include "engine/render/Material.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIFactory.h"
#include "ui/CancelKeyButton.h"
#include "core/text/Localization.h"
#include "ui/workshop/ColorPicker.h"
#include "ui/workshop/ColorPickerDialog.h"
#include "ui/workshop/HueSaturationPlane.h"

using namespace engine;

namespace workshopcontent {

// The picker gets the slider, plane and dot, while select and cancel go back in the parts, because
// the two callers wire them to different owners: the dialog below and the workshop menu.
ColorWheelParts buildColorWheel(Transform* parent, const char* name) {
    ColorWheelParts parts;
    GameObject* view = uikit::stretchedNode(parent, name)->gameObject();
    uikit::fullImage(view->transform(), "Dim", uikit::kDim);
    Image* panel = UIFactory::createImage(view->transform(), "Panel", uikit::kPanel, {520, 430});
    Transform* pt = panel->transform();

    RectTransform* planeNode = UIFactory::createNode(pt, "Picker", {440, 240});
    uikit::place(planeNode, {0, 70});
    auto* plane = planeNode->gameObject()->addComponent<HueSaturationPlane>();
    // A new material is made per call, so the dialog's wheel and the menu's wheel do not share a
    // brightness. It starts at 1, the same value the slider is given below; change both together.
    auto mat = Material::create("Unlit/Color");
    mat->setFloat("_Brightness", 1.0f);
    plane->setMaterial(mat);

    Image* dot = UIFactory::createImage(planeNode->transform(), "Dot", Color::white(), {18, 18});
    // Dot and core lie over the plane, so both must let the pointer through or they would take
    // hits meant for it. The black core is a child of the white dot, so the two move as one and
    // stand out on light and dark hues.
    dot->raycastTarget = false;
    Image* dotCore = UIFactory::createImage(dot->transform(), "Core", Color::black(), {8, 8});
    dotCore->raycastTarget = false;

    Slider* slider = UIFactory::createSlider(pt, "Brightness", {440, 26});
    uikit::place(slider->gameObject()->getComponent<RectTransform>(), {0, -85});
    slider->setMinValue(0.0f);
    slider->setMaxValue(1.0f);
    // Set without notifying because this is setup, not a choice by the player; the picker does not
    // exist yet.
    slider->setValueWithoutNotify(1.0f);

    Button* cancel = uikit::button(pt, "Cancel", Localization::translate("cancel"), {200, 52}, uikit::kButtonNo);
    uikit::place(cancel->gameObject()->getComponent<RectTransform>(), {-115, -160});
    cancel->gameObject()->addComponent<CancelKeyButton>();
    Button* select = uikit::button(pt, "Select", Localization::translate("ok"), {200, 52});
    uikit::place(select->gameObject()->getComponent<RectTransform>(), {115, -160});

    auto* picker = view->addComponent<ColorPicker>();
    picker->brightness = slider;
    picker->colorPicker = plane;
    picker->dot = dot->gameObject();
    view->setActive(false);

    parts.view = view;
    parts.picker = picker;
    parts.select = select;
    parts.cancel = cancel;
    return parts;
}

}  // namespace workshopcontent

namespace {

// Only the view inside is hidden. The root that carries ColorPickerDialog stays active and holds
// the view to show.
GameObject* buildColorPickerDialog() {
    GameObject* root = uikit::canvasTemplate("ColorPickerDialog", 2020);
    workshopcontent::ColorWheelParts parts = workshopcontent::buildColorWheel(root->transform(), "View");
    auto* dialog = root->addComponent<ColorPickerDialog>();
    dialog->view = parts.view;
    dialog->colorUI = parts.picker;
    dialog->selectButton = parts.select;
    dialog->cancelButton = parts.cancel;
    return root;
}

// The builder is registered, not a finished dialog, so the button texts are translated when it
// runs.
const ContentRegistration registration([] {
    Resources::registerTemplate(ColorPickerDialog::templatePath, buildColorPickerDialog);
});

}  // namespace
