#include "ui/MapListItem.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "ui/MapListScreen.h"
#include "ui/ShortDate.h"
#include "world/mapfile/MapInfo.h"

void MapListItem::bind(std::shared_ptr<MapInfo> map) {
    map_ = std::move(map);
    if (!map_) return;
    // The information file's third field is the title; maps made before titles show their name.
    if (engine::Text* t = nameText.get()) t->setText(map_->extraText.empty() ? map_->name : map_->extraText);
    if (engine::Text* t = dateText.get()) t->setText(shortDate(map_->created));
}

void MapListItem::press() {
    if (MapListScreen::instance) MapListScreen::instance->selectMap(map_);
}

void MapListItem::awake() {
    engine::Ref<MapListItem> self(this);
    if (engine::Button* b = button.get())
        b->onClick.addListener([self] {
            if (MapListItem* row = self.get()) row->press();
        });
}

void MapListItem::update() {
    engine::GameObject* v = selectedView.get();
    if (!v) return;
    bool selected = map_ && MapListScreen::instance && MapListScreen::instance->selected == map_;
    if (v->activeSelf() != selected) v->setActive(selected);
}
