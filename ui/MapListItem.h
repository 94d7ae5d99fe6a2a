#pragma once
#include <memory>

#include "ui/ListScreen.h"

class MapInfo;

// One row of the map list: the map's title and creation date; pressing it selects the map.
class MapListItem : public engine::Cloneable<MapListItem, ListRow> {
public:
    const char* typeName() const override { return "MapListItem"; }

    void bind(std::shared_ptr<MapInfo> map);
    const std::shared_ptr<MapInfo>& map() const { return map_; }
    void press() override;

protected:
    bool isSelected() const override;

private:
    std::shared_ptr<MapInfo> map_;
};
