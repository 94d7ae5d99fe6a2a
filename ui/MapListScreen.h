#pragma once
#include <functional>
#include <memory>
#include <string>

#include "ui/ListScreen.h"

class MapInfo;

// The maps of the map catalogue: select one and play it; opened as the world editor (the main menu's
// entry) or in a development run also edit, remove and create maps. `show` does not open the list:
// it starts the game on the catalogue's first map.
class MapListScreen : public engine::Cloneable<MapListScreen, ListScreen> {
public:
    static inline MapListScreen* instance = nullptr;
    const char* typeName() const override { return "MapListScreen"; }
    // The built-in template of this screen.
    static constexpr const char* templatePath = "UI/MapListScreen";

    engine::Ref<engine::GameObject> removeButton, editButton, createButton;
    engine::Ref<engine::Button> playButton, unselectButton, backButton;
    // Editing, removing and creating maps are offered in a development run, and whenever the list
    // was opened as the world editor.
    bool developmentRun = false;

    std::shared_ptr<MapInfo> selected;

    // Makes the catalogue's first map current, which selects the current profile again (and so
    // loads the game, or first asks when the profile belongs to another map).
    void show();
    // Shows the list itself, for playing; `onBack` runs when the player goes back (the back button,
    // Escape). Over a played map the player's controls wait while the list is up.
    void open(std::function<void()> onBack = nullptr);
    // The world editor's way in: the list with editing, removing and creating maps.
    void openEditor(std::function<void()> onBack = nullptr);
    bool offersEditing() const { return developmentRun || editorEntry_; }
    bool mayRemove() const;
    // Hides the list and runs what the opener asked for.
    void back();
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
    // Hides the list and gives the controls back.
    void close();
    void rebuildRows() override;

private:
    void openList(bool editor, std::function<void()> onBack);
    bool editorEntry_ = false;
    bool lockedControls_ = false;
    std::function<void()> onBack_;
};
