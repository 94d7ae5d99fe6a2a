#include "ui/MapListItem.h"

#include "ui/MapListScreen.h"
#include "ui/ShortDate.h"
#include "world/mapfile/MapInfo.h"

void MapListItem::bind(std::shared_ptr<MapInfo> map) {
    map_ = std::move(map);
    // The information file's third field is the title; maps made without one show their name.
    if (map_) showTexts(map_->extraText.empty() ? map_->name : map_->extraText, shortDate(map_->created));
}

void MapListItem::press() {
    if (MapListScreen::instance) MapListScreen::instance->selectMap(map_);
}

bool MapListItem::isSelected() const {
    return map_ && MapListScreen::instance && MapListScreen::instance->selected == map_;
}
