/*
 * Builds one group's block from templates and moves tuning values between the sliders and the
 * input manager's group. Only the group's name is kept; refreshPanel and applySliders look the
 * group up again and do nothing when it is not found. refreshPanel carries values from the group
 * to the sliders, applySliders from the sliders to the group.
 */
#include "ui/InputGroupPanel.h"

#include "core/input/InputManager.h"
#include "ui/InputTypeItem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "ui/KeyBindingRow.h"
#include "core/text/Localization.h"

// Also null when there is no input manager or when it has no group of that name.
InputGroup* InputGroupPanel::group() const {
    InputManager* m = InputManager::instance;
    return m && !groupName_.empty() ? m->findInputGroup(groupName_) : nullptr;
}

// Call it once per copy of the block: items and rows are appended, and none are removed. The name
// is set first because refreshPanel finds the group through it.
void InputGroupPanel::showGroup(const InputGroup& g) {
    groupName_ = g.name;
    if (engine::Text* t = nameText.get()) t->setText(Localization::translate(g.showName));
    if (InputTypeItem* tpl = typeBaseItem.get(); tpl && typesView)
        for (size_t i = 0; i < g.types.size(); ++i) {
            InputTypeItem* item = engine::instantiate(tpl, typesView->transform());
            item->gameObject()->setName("Type" + std::to_string(i));
            // The item gets its position in the group's type list, which is also the number in its
            // name.
            item->bind(this, g, int(i));
            item->gameObject()->setActive(true);
        }
    if (KeyBindingRow* tpl = inputBaseItem.get(); tpl && inputsView)
        for (const Input& input : g.inputs) {
            KeyBindingRow* row = engine::instantiate(tpl, inputsView->transform());
            row->gameObject()->setName(KeyBindingRow::rowName(input));
            row->setInput(input);
            row->gameObject()->setActive(true);
        }
    refreshPanel();
}

void InputGroupPanel::refreshPanel() {
    InputGroup* g = group();
    if (!g) return;
    float sensitivity = g->sensitivity(), speed = g->speed(), deadzone = g->deadzone();
    // Setting a slider here must not notify, or the slider handler could run while the other
    // sliders still hold old values.
    for (auto [slider, value] : {std::pair{sensitivitySlider.get(), sensitivity}, std::pair{speedSlider.get(), speed},
                                 std::pair{deadzoneSlider.get(), deadzone}})
        if (slider) slider->setValueWithoutNotify(value);
    // Written back so that a type without stored tuning gets its defaults stored and pushed.
    g->setSensitivity(sensitivity);
    g->setSpeed(speed);
    g->setDeadzone(deadzone);
    const InputType* type = g->currentType();
    auto show = [](engine::GameObject* view, bool on) {
        if (view && view->activeSelf() != on) view->setActive(on);
    };
    // Without a current type all four parts are hidden. A type with only hasKeys set shows the key
    // rows and none of the sliders.
    show(inputsView ? inputsView->gameObject() : nullptr, type && type->hasKeys);
    show(sensitivityView.get(), type && type->hasSensitivity);
    show(speedView.get(), type && type->hasSpeed);
    show(deadzoneView.get(), type && type->hasDeadzone);
    // The key rows are laid out first, so that the outer layout below works with their new size.
    if (engine::RectTransform* inputs = inputsView.get()) engine::LayoutRebuilder::forceRebuildLayoutImmediate(inputs);
    // The list the block sits in sizes it: laying the list out moves the blocks below as well.
    if (engine::RectTransform* own = engine::RectTransform::of(gameObject())) {
        engine::RectTransform* list = own->parentRectTransform();
        engine::LayoutRebuilder::forceRebuildLayoutImmediate(list ? list : own);
    }
}

// A missing slider leaves its value in the group unchanged.
void InputGroupPanel::applySliders() {
    InputGroup* g = group();
    if (!g) return;
    if (engine::Slider* s = sensitivitySlider.get()) g->setSensitivity(s->value());
    if (engine::Slider* s = deadzoneSlider.get()) g->setDeadzone(s->value());
    if (engine::Slider* s = speedSlider.get()) g->setSpeed(s->value());
}
