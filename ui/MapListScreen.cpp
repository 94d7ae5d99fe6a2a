#include "ui/MapListScreen.h"

#include "core/persistence/ProfileServices.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "ui/ListRows.h"
#include "ui/Localization.h"
#include "ui/MapListItem.h"
#include "ui/MessageDialog.h"
#include "ui/TextInputDialog.h"
#include "world/mapfile/MapCatalog.h"

using engine::GameObject;
using engine::Log;

void MapListScreen::show() {
    // The catalogue's own answer to "show the map list": its first map becomes current (an empty
    // catalogue is logged there and starts nothing).
    ProfileServices::get().showMapList();
}

void MapListScreen::open() {
    if (GameObject* s = screen.get()) s->setActive(true);
    selectMap(nullptr);
    shownCount_ = -1;
}

void MapListScreen::hide() {
    if (GameObject* s = screen.get()) s->setActive(false);
}

bool MapListScreen::isShown() const {
    GameObject* s = screen.get();
    return s && s->activeInHierarchy();
}

void MapListScreen::selectMap(std::shared_ptr<MapInfo> map) {
    selected = std::move(map);
    if (GameObject* v = selectedView.get()) v->setActive(selected != nullptr);
    if (GameObject* v = unselectedView.get()) v->setActive(selected == nullptr);
    for (auto* b : {removeButton.get(), editButton.get(), createButton.get()})
        if (b) b->setActive(developmentRun);
}

void MapListScreen::play() {
    if (!selected) return;
    hide();
    MapCatalog::getInstance().selectMap(selected);
}

namespace {
void ask(const char* key, std::function<void()> yes) {
    if (MessageDialog::instance) MessageDialog::instance->askYesNo(Localization::translate(key), std::move(yes), nullptr);
    else Log::error("No message dialog to ask '", key, "'");
}
}  // namespace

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
    if (GameObject* b = baseItem.get()) b->setActive(false);
    engine::Ref<MapListScreen> self(this);
    auto bind = [&self](engine::Button* button, void (MapListScreen::*handler)()) {
        if (button)
            button->onClick.addListener([self, handler] {
                if (MapListScreen* s = self.get()) (s->*handler)();
            });
    };
    auto buttonOf = [](const engine::Ref<GameObject>& g) { return g ? g->getComponent<engine::Button>() : nullptr; };
    bind(playButton.get(), &MapListScreen::play);
    bind(unselectButton.get(), &MapListScreen::unselect);
    bind(buttonOf(editButton), &MapListScreen::edit);
    bind(buttonOf(removeButton), &MapListScreen::remove);
    bind(buttonOf(createButton), &MapListScreen::createNew);
    selectMap(nullptr);
}

void MapListScreen::update() {
    if (!isShown()) return;
    auto& maps = MapCatalog::getInstance().listMaps();
    int count = static_cast<int>(maps.size());
    if (count == shownCount_) return;
    shownCount_ = count;
    rebuildRows();
}

void MapListScreen::rebuildRows() { rebuildListRows<MapListItem>(view.get(), baseItem.get(), MapCatalog::getInstance().listMaps()); }

void MapListScreen::onDestroy() {
    if (instance == this) instance = nullptr;
}
