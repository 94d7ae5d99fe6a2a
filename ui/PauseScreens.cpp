/*
 * Runs the pause menu and the prompt that asks for a rating. The menu holds a time lock on the
 * game clock from enable until disable or destroy, and passes its other actions to the navigator
 * and the profile manager. The prompt switches its screen object on and off; yes() stores the
 * answer in the current profile, and show() reads it there before appearing.
 */
#include "ui/PauseScreens.h"

#include "core/persistence/GameSettings.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/services/Platform.h"
#include "environment/GameClock.h"
#include "ui/MenuNavigator.h"
#include "vehicles/unit/DrivableVehicle.h"

using engine::GameObject;

void PauseMenu::close() {
    if (MenuNavigator* nav = MenuNavigator::instance) nav->go(MenuNavigator::mainMenu);
}

void PauseMenu::save() {
    if (ProfileManager* m = ProfileManager::instance) m->save(true);
}

void PauseMenu::onEnable() {
    if (GameClock* clock = GameClock::instance) {
        // The lock is registered under this object, and locked_ is set only if a clock was there
        // to take it.
        clock->addTimeLock(this);
        locked_ = true;
    }
}

void PauseMenu::unlock() {
    if (!locked_) return;
    // Cleared at the first release, so onDestroy following onDisable does not remove the lock a
    // second time.
    locked_ = false;
    if (GameClock* clock = GameClock::instance) clock->removeTimeLock(this);
}

void PauseMenu::onDisable() { unlock(); }
void PauseMenu::onDestroy() { unlock(); }

void PauseMenu::update() {
    if (GameObject* b = seatButton.get(); b && b->activeSelf() != (DrivableVehicle::actual != nullptr))
        b->setActive(DrivableVehicle::actual != nullptr);
}

bool RateAppPrompt::shown() const {
    GameObject* s = screen.get();
    return s && s->activeSelf();
}

void RateAppPrompt::show() {
    ProfileStore* p = ProfileManager::currentStore();
    // Without a current profile there is no stored answer to read, so the prompt appears.
    if (p && p->getBool(profileKey, false)) return;
    if (GameObject* s = screen.get()) s->setActive(true);
}

void RateAppPrompt::hide() {
    if (GameObject* s = screen.get()) s->setActive(false);
}

std::string RateAppPrompt::storePageUrl() {
    GameSettings* settings = GameSettings::instance;
    if (!settings) return {};
    std::string page = settings->getString("StorePage", "");
    std::string id = settings->getString("PackageId", "");
    if (page.empty() || id.empty()) return {};
    return Localization::format(page, id);
}

void RateAppPrompt::yes() {
    hide();
    std::string url = storePageUrl();
    if (url.empty()) engine::Log::error("No store page configured (settings \"StorePage\", \"PackageId\")");
    else engine::Platform::openURL(url);
    // Kept with the next save of the profile.
    if (ProfileStore* p = ProfileManager::currentStore()) p->setBool(profileKey, true);
}

void RateAppPrompt::awake() {
    instance = this;
    hide();
}

void RateAppPrompt::onDestroy() {
    // Only the registered object clears the pointer; destroying another copy leaves it alone.
    if (instance == this) instance = nullptr;
}
