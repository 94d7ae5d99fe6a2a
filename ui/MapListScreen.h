#pragma once
#include <memory>
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

class MapInfo;
namespace engine {
class Button;
class GameObject;
}  // namespace engine

// The maps of the map catalogue: select one and play it; in a development run also edit, remove
// and create maps. `show` does not open the list: it starts the game on the catalogue's first map.
class MapListScreen : public engine::Cloneable<MapListScreen> {
public:
    static inline MapListScreen* instance = nullptr;
    const char* typeName() const override { return "MapListScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/MapListScreen";

    engine::Ref<engine::GameObject> screen;
    engine::Ref<engine::GameObject> baseItem;  // a MapListItem row, kept hidden
    engine::Ref<engine::GameObject> view;      // the rows' container
    engine::Ref<engine::GameObject> selectedView, unselectedView;
    engine::Ref<engine::GameObject> removeButton, editButton, createButton;
    engine::Ref<engine::Button> playButton, unselectButton;
    // Editing, removing and creating maps are offered only in a development run.
    bool developmentRun = false;

    std::shared_ptr<MapInfo> selected;

    // Makes the catalogue's first map current, which selects the current profile again (and so
    // loads the game, or first asks when the profile belongs to another map).
    void show();
    // Shows the list itself.
    void open();
    void hide();
    bool isShown() const;
    void selectMap(std::shared_ptr<MapInfo> map);
    void unselect() { selectMap(nullptr); }
    void play();
    void edit();
    void editSelected();
    void remove();
    void removeSelected();
    void createNew();
    void onNameEntered(const std::string& name);

    void awake() override;
    void update() override;
    void onDestroy() override;

private:
    void rebuildRows();
    int shownCount_ = -1;
};
