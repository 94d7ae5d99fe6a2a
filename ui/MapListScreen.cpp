#include "ui/MapListScreen.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/ListRows.h"
#include "core/text/Localization.h"
#include "ui/MapListItem.h"
#include "ui/TextInputDialog.h"
#include "world/mapfile/MapCatalog.h"

using engine::GameObject;
using engine::Log;

void MapListScreen::show() {
    MapCatalog::getInstance().startFirstMap();
}

void MapListScreen::open() {
    showList();
    selectMap(nullptr);
}

void MapListScreen::selectMap(std::shared_ptr<MapInfo> map) {
    selected = std::move(map);
    showSelection(selected != nullptr);
    for (auto* b : {removeButton.get(), editButton.get(), createButton.get()})
        if (b) b->setActive(developmentRun);
}

void MapListScreen::play() {
    if (!selected) return;
    hide();
    MapCatalog::getInstance().selectMap(selected);
}

void MapListScreen::edit() {
    if (!selected || !developmentRun) return;
    engine::Ref<MapListScreen> self(this);
    ask("ask_edit_map", [self] {
        if (MapListScreen* s = self.get()) s->editSelected();
    });
}

void MapListScreen::editSelected() {
    if (!selected) return;
    hide();
    MapCatalog::getInstance().editMap(selected);
}

void MapListScreen::remove() {
    if (!selected || !developmentRun) return;
    engine::Ref<MapListScreen> self(this);
    ask("ask_remove_map", [self] {
        if (MapListScreen* s = self.get()) s->removeSelected();
    });
}

void MapListScreen::removeSelected() {
    if (selected) MapCatalog::getInstance().deleteMap(selected);
    selectMap(nullptr);
}

void MapListScreen::createNew() {
    if (!developmentRun) return;
    if (!TextInputDialog::instance) {
        Log::error("No text input dialog to ask for a map name");
        return;
    }
    engine::Ref<MapListScreen> self(this);
    TextInputDialog::instance->show(Localization::translate("map_name") + ":", [self](const std::string& name) {
        if (MapListScreen* s = self.get()) s->onNameEntered(name);
    });
}

void MapListScreen::onNameEntered(const std::string& name) { selectMap(MapCatalog::getInstance().createMapFolder(name)); }

void MapListScreen::awake() {
    instance = this;
    ListScreen::awake();
    auto buttonOf = [](const engine::Ref<GameObject>& g) { return g ? g->getComponent<engine::Button>() : nullptr; };
    bind(playButton.get(), this, &MapListScreen::play);
    bind(unselectButton.get(), this, &MapListScreen::unselect);
    bind(buttonOf(editButton), this, &MapListScreen::edit);
    bind(buttonOf(removeButton), this, &MapListScreen::remove);
    bind(buttonOf(createButton), this, &MapListScreen::createNew);
    selectMap(nullptr);
}

int MapListScreen::itemCount() { return static_cast<int>(MapCatalog::getInstance().listMaps().size()); }

void MapListScreen::rebuildRows() { rebuildListRows<MapListItem>(view.get(), baseItem.get(), MapCatalog::getInstance().listMaps()); }

void MapListScreen::onDestroy() {
    if (instance == this) instance = nullptr;
}
