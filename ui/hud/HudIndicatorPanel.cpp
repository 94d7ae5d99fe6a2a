/*
 * Decides which head-up display sections are visible, from two sources. Money, Clock, Level and
 * Sleep follow the wishes of the enabled HudSectionsVisibility instances, pushed to the panel on
 * every enabling or disabling. Fuel, the driving cluster and the menu buttons are instead polled
 * by the panel every frame.
 */
#include "ui/hud/HudIndicatorPanel.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "ui/MenuNavigator.h"
#include "vehicles/unit/DrivableVehicle.h"

using engine::GameObject;

GameObject* HudIndicatorPanel::getView(std::string_view name) {
    // Built on first use, and again when sections were added since.
    if (builtFrom_ != views.size()) {
        byName_.clear();
        // When two sections share a name, emplace keeps the first.
        for (auto& v : views)
            if (GameObject* g = v.get()) byName_.emplace(g->name(), v);
        // The count is the only sign of change that is checked. Its starting value is the largest
        // size_t, so the first lookup builds the map.
        builtFrom_ = views.size();
    }
    auto it = byName_.find(std::string(name));
    if (it == byName_.end() || !it->second) {
        engine::Log::error("No head-up display section named '", name, "'");
        return nullptr;
    }
    return it->second.get();
}

void HudIndicatorPanel::setView(std::string_view name, bool visible) {
    if (GameObject* g = getView(name)) g->setActive(visible);
    refreshBackground();
}

void HudIndicatorPanel::refreshBackground() {
    GameObject* b = background.get();
    if (!b) return;
    bool any = std::any_of(views.begin(), views.end(), [](const engine::Ref<GameObject>& v) { return v && v->activeSelf(); });
    b->setActive(any);
}

void HudIndicatorPanel::awake() {
    instance = this;
    // Instances enabled before the panel existed had nowhere to send their wishes, so they are
    // collected now. The instance pointer must already be set, as refreshSections() reads it.
    HudSectionsVisibility::refreshSections();
}

void HudIndicatorPanel::update() {
    const bool driving = DrivableVehicle::actual != nullptr;
    // Not through setView: the background follows at the next change of a section.
    if (GameObject* fuel = getView("Fuel"); fuel && fuel->activeSelf() != driving) fuel->setActive(driving);
    if (GameObject* d = drivingView.get(); d && d->activeSelf() != driving) d->setActive(driving);
    if (GameObject* m = menuButtons.get()) {
        // Without a navigator the game counts as being played, so the buttons show.
        const bool inGame = !MenuNavigator::instance || MenuNavigator::instance->isShown(MenuNavigator::mainMenu);
        if (m->activeSelf() != inGame) m->setActive(inGame);
    }
}

void HudIndicatorPanel::onDestroy() {
    if (instance == this) instance = nullptr;
}

namespace {
std::vector<HudSectionsVisibility*>& enabledList() {
    // A local static exists from the first call on, whichever object asks first.
    static std::vector<HudSectionsVisibility*> list;
    return list;
}
}  // namespace

const std::vector<HudSectionsVisibility*>& HudSectionsVisibility::enabledInstances() { return enabledList(); }

void HudSectionsVisibility::refreshSections() {
    // Starts from false, so one wish is enough to show a section, and an empty list hides all
    // four.
    bool money = false, clock = false, level = false, sleep = false;
    for (const HudSectionsVisibility* v : enabledList()) {
        money |= v->showMoney;
        clock |= v->showClock;
        level |= v->showLevel;
        sleep |= v->showSleep;
    }
    HudIndicatorPanel* panel = HudIndicatorPanel::instance;
    // Nothing is lost without a panel, since its awake() works the wishes out again.
    if (!panel) return;
    panel->setView("Money", money);
    panel->setView("Clock", clock);
    panel->setView("Level", level);
    panel->setView("Sleep", sleep);
}

void HudSectionsVisibility::onEnable() {
    enabledList().push_back(this);
    refreshSections();
}

void HudSectionsVisibility::onDisable() {
    std::erase(enabledList(), this);
    refreshSections();
}

// A world torn down without disabling its objects must not leave this one in the list.
void HudSectionsVisibility::onDestroy() {
    // Finds nothing after a normal onDisable(). The sections are not refreshed here; they change
    // at the next refresh.
    std::erase(enabledList(), this);
}
