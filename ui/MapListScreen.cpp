/*
 * Lets the player pick a map and passes the choice to the map catalogue to play, edit, delete or
 * create. Opening the list sets the mode, takes the control lock and clears the selection; rows
 * then call selectMap, which also updates the buttons that depend on the mode. Questions and name
 * entry answer later through callbacks, which look the screen up again before acting. The lock
 * taken on opening is released on closing or destruction.
 */
#include "ui/MapListScreen.h"

#include "core/input/InputManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/ListRows.h"
#include "core/text/Localization.h"
#include "ui/MapListItem.h"
#include "ui/TextInputDialog.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapInfo.h"

using engine::GameObject;
using engine::Log;

void MapListScreen::show() {
    MapCatalog::getInstance().startFirstMap();
}

void MapListScreen::open(std::function<void()> onBack) { openList(false, std::move(onBack)); }

void MapListScreen::openEditor(std::function<void()> onBack) { openList(true, std::move(onBack)); }

void MapListScreen::openList(bool editor, std::function<void()> onBack) {
    editorEntry_ = editor;
    onBack_ = std::move(onBack);
    // The lock is taken only if nobody holds it yet, and lockedControls_ remembers that it is
    // ours. Closing therefore leaves a lock set by someone else in place, and opening twice does
    // not lose track of our own.
    if (InputManager* input = InputManager::instance; input && !lockedControls_ && !input->lockControls) {
        input->lockControls = true;
        lockedControls_ = true;
    }
    showList();
    // Runs after editorEntry_ is set, because selectMap shows or hides the editing buttons by that
    // mode.
    selectMap(nullptr);
}

void MapListScreen::close() {
    hide();
    if (lockedControls_ && InputManager::instance) InputManager::instance->lockControls = false;
    lockedControls_ = false;
}

void MapListScreen::back() {
    // Closing comes first, so the controls are released before the opener's callback runs.
    close();
    if (auto then = std::move(onBack_)) then();
    onBack_ = nullptr;
}

void MapListScreen::selectMap(std::shared_ptr<MapInfo> map) {
    selected = std::move(map);
    showSelection(selected != nullptr);
    for (auto* b : {editButton.get(), createButton.get()})
        if (b) b->setActive(offersEditing());
    if (removeButton) removeButton->setActive(mayRemove());
}

void MapListScreen::play() {
    if (!selected) return;
    // The list is gone and the controls are free before the catalogue acts on the choice; onBack_
    // is not run, since the player is not going back.
    close();
    MapCatalog::getInstance().selectMap(selected);
}

void MapListScreen::edit() {
    if (!selected || !offersEditing()) return;
    engine::Ref<MapListScreen> self(this);
    ask("ask_edit_map", [self] {
        if (MapListScreen* s = self.get()) s->editSelected();
    });
}

void MapListScreen::editSelected() {
    // The selection is checked again because it may have changed while the question was open.
    if (!selected) return;
    close();
    MapCatalog::getInstance().editMap(selected);
}

// A built-in map would only leave the list until the next start (its content is never deleted), so
// a player is offered removing only the maps made in the editor.
bool MapListScreen::mayRemove() const {
    // In the editor outside a development run, a selected built-in map gives false and a player's
    // own map true. With nothing selected the result is also true, so remove tests the selection
    // itself.
    return offersEditing() && !(selected && selected->isBuiltIn() && !developmentRun);
}

void MapListScreen::remove() {
    if (!selected || !mayRemove()) return;
    engine::Ref<MapListScreen> self(this);
    ask("ask_remove_map", [self] {
        if (MapListScreen* s = self.get()) s->removeSelected();
    });
}

void MapListScreen::removeSelected() {
    if (selected) MapCatalog::getInstance().deleteMap(selected);
    // Clearing the selection drops this screen's hold on the deleted map; the rows follow once
    // update sees the catalogue's count change.
    selectMap(nullptr);
}

void MapListScreen::createNew() {
    if (!offersEditing()) return;
    if (!TextInputDialog::instance) {
        Log::error("No text input dialog to ask for a map name");
        return;
    }
    engine::Ref<MapListScreen> self(this);
    TextInputDialog::instance->show(Localization::translate("map_name") + ":", [self](const std::string& name) {
        if (MapListScreen* s = self.get()) s->onNameEntered(name);
    });
}

// The map that the catalogue returns becomes the selection at once; a null result would leave
// nothing selected.
void MapListScreen::onNameEntered(const std::string& name) { selectMap(MapCatalog::getInstance().createMapFolder(name)); }

void MapListScreen::awake() {
    instance = this;
    // This override replaces the base version, which hides the row template, so it has to be
    // called explicitly.
    ListScreen::awake();
    // These three fields hold whole objects, because selectMap switches their visibility; the
    // Button component is fetched from them here, and bind ignores a null one.
    auto buttonOf = [](const engine::Ref<GameObject>& g) { return g ? g->getComponent<engine::Button>() : nullptr; };
    bind(playButton.get(), this, &MapListScreen::play);
    bind(unselectButton.get(), this, &MapListScreen::unselect);
    bind(backButton.get(), this, &MapListScreen::back);
    bind(buttonOf(editButton), this, &MapListScreen::edit);
    bind(buttonOf(removeButton), this, &MapListScreen::remove);
    bind(buttonOf(createButton), this, &MapListScreen::createNew);
    selectMap(nullptr);
}

int MapListScreen::itemCount() { return static_cast<int>(MapCatalog::getInstance().listMaps().size()); }

void MapListScreen::rebuildRows() { rebuildListRows<MapListItem>(view.get(), baseItem.get(), MapCatalog::getInstance().listMaps()); }

void MapListScreen::onDestroy() {
    // A list destroyed while open never reaches close, so the controls are given back here.
    if (lockedControls_ && InputManager::instance) InputManager::instance->lockControls = false;
    if (instance == this) instance = nullptr;
}
