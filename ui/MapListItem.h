#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class MapInfo;
namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

// One row of the map list: the map's title and creation date; pressing it selects the map.
class MapListItem : public engine::Cloneable<MapListItem> {
public:
    const char* typeName() const override { return "MapListItem"; }

    engine::Ref<engine::Text> nameText;
    engine::Ref<engine::Text> dateText;
    engine::Ref<engine::GameObject> selectedView;
    engine::Ref<engine::Button> button;

    void bind(std::shared_ptr<MapInfo> map);
    const std::shared_ptr<MapInfo>& map() const { return map_; }
    void press();

    void awake() override;
    void update() override;

private:
    std::shared_ptr<MapInfo> map_;
};
