#pragma once
#include <memory>
#include <string>

#include "ui/ListScreen.h"

class MapInfo;

// The maps of the map catalogue: select one and play it; in a development run also edit, remove
// and create maps. `show` does not open the list: it starts the game on the catalogue's first map.
class MapListScreen : public engine::Cloneable<MapListScreen, ListScreen> {
public:
    static inline MapListScreen* instance = nullptr;
    const char* typeName() const override { return "MapListScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/MapListScreen";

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
    void onDestroy() override;

protected:
    int itemCount() override;
    void rebuildRows() override;
};
