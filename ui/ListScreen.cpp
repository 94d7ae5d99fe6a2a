/*
 * Runs the shared behaviour of list screens and their rows. While a screen is visible, update
 * compares the derived class's itemCount with the count last built and calls its rebuildRows when
 * they differ. Rows forward button clicks to press and poll isSelected for their mark, so a
 * selection change needs no rebuild.
 */
#include "ui/ListScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"

using engine::GameObject;

void ListScreen::showList() {
    if (GameObject* s = screen.get()) s->setActive(true);
    // No count equals -1, so the next update rebuilds the rows even if the number of items is the
    // same as at the last showing.
    shownCount_ = -1;
}

void ListScreen::hide() {
    if (GameObject* s = screen.get()) s->setActive(false);
}

bool ListScreen::isShown() const {
    GameObject* s = screen.get();
    // activeInHierarchy is also false while a parent object is off, so a list under a hidden
    // parent does not rebuild.
    return s && s->activeInHierarchy();
}

void ListScreen::showSelection(bool any) {
    if (GameObject* v = selectedView.get()) v->setActive(any);
    if (GameObject* v = unselectedView.get()) v->setActive(!any);
}

void ListScreen::ask(const char* key, std::function<void()> yes) {
    if (MessageDialog::instance) MessageDialog::instance->askYesNo(Localization::translate(key), std::move(yes), nullptr);
    else engine::Log::error("No message dialog to ask '", key, "'");
}

void ListScreen::awake() {
    if (GameObject* b = baseItem.get()) b->setActive(false);
}

void ListScreen::update() {
    if (!isShown()) return;
    int count = itemCount();
    if (count == shownCount_) return;
    shownCount_ = count;
    rebuildRows();
}

void ListRow::awake() {
    // The listener holds a Ref instead of a bare this and looks the row up at each click, because
    // rebuilding the list destroys rows.
    engine::Ref<ListRow> self(this);
    if (engine::Button* b = button.get())
        b->onClick.addListener([self] {
            if (ListRow* row = self.get()) row->press();
        });
}

void ListRow::update() {
    GameObject* v = selectedView.get();
    if (!v) return;
    bool selected = isSelected();
    if (v->activeSelf() != selected) v->setActive(selected);
}

void ListRow::showTexts(const std::string& name, const std::string& date) {
    if (engine::Text* t = nameText.get()) t->setText(name);
    if (engine::Text* t = dateText.get()) t->setText(date);
}
