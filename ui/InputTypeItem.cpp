/*
 * Ties one selectable entry to an input group's stored type. Binding records the panel, the
 * group's name and the entry's position; a press writes that position through the panel's current
 * group, while each update finds the group by name in the input manager and switches the highlight
 * to match.
 */
#include "ui/InputTypeItem.h"

#include "ui/InputGroupPanel.h"
#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"

void InputTypeItem::bind(InputGroupPanel* panel, const InputGroup& group, int index) {
    panel_ = panel;
    groupName_ = group.name;
    index_ = index;
    // The range check comes before the cast to size_t, where an index of -1 would become a huge
    // position.
    if (engine::Text* t = nameText.get(); t && index >= 0 && index < int(group.types.size()))
        t->setText(Localization::translate(group.types[size_t(index)].showName));
}

void InputTypeItem::press() {
    InputGroupPanel* panel = panel_.get();
    InputGroup* group = panel ? panel->group() : nullptr;
    if (!group) return;
    group->setType(index_);
    panel->refreshPanel();
}

void InputTypeItem::update() {
    InputManager* m = InputManager::instance;
    InputGroup* group = m ? m->findInputGroup(groupName_) : nullptr;
    engine::GameObject* selected = selectedView.get();
    if (!group || !selected) return;
    bool on = group->type() == index_;
    if (selected->activeSelf() != on) selected->setActive(on);
}
