/*
 * Carries the first scene from launch to the first menu or map. start() runs both preparations to
 * the end before it launches logoRoutine(), which waits for the logo animation and then takes
 * exactly one way out: the profile list, the world editor, or the map list. The profile list is
 * decided first, before the current profile is looked at. The only input from an earlier attempt
 * is the error text kept by MapLoadFailure.
 */
#include "ui/StartupScreen.h"

#include "world/mapfile/MapLoadHost.h"

#include "core/persistence/ProfileManager.h"
#include "core/components/AppHost.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/runtime/GameUtils.h"
#include "engine/anim/Animator.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/io/Paths.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "engine/services/AnalyticsService.h"
#include "core/text/Localization.h"
#include "ui/MapListScreen.h"
#include "world/mapfile/MapCatalog.h"
#include "ui/ProfileListScreen.h"

using engine::Log;

void StartupScreen::setUpAnalytics() {
    auto& analytics = engine::AnalyticsService::instance();
    analytics.initialize(engine::AnalyticsConfig::load(analyticsConfig));
    Log::info("Analytics configured from ", analyticsConfig);
    analytics.checkDependencies([](engine::AnalyticsStatus status) {
        // The game runs the same without analytics.
        if (status != engine::AnalyticsStatus::Available)
            Log::error("Could not resolve all analytics dependencies: ", engine::toString(status));
    });
}

void StartupScreen::unpackSkins() {
    auto* bundle = engine::Resources::load<engine::TextAsset>(skinsBundle);
    if (!bundle) {
        // A missing bundle is an accepted case, so it is logged as information and start() carries
        // on.
        Log::info("No built-in skins in this build");
        return;
    }
    GameUtils::unpackBundle(engine::Paths::persistentDataPath() / "Skins", bundle->bytes());
}

void StartupScreen::start() {
    Log::info(Localization::format(Localization::translate("version_info"), engine::Application::version()));
    setUpAnalytics();
    unpackSkins();
    startCoroutine(logoRoutine());
}

// Looks the animator up again after every frame, because it can vanish or be disabled during the
// wait; either ends the wait at once instead of holding the player on the logo. Otherwise a
// normalizedTime of 0.4 waits another frame and 1.0, one full pass, moves on.
engine::Coroutine StartupScreen::logoRoutine() {
    Log::info("Logo");
    while (true) {
        engine::Animator* a = logoAnim.get();
        if (!a || !a->isActiveAndEnabled() || a->getCurrentAnimatorStateInfo(0).normalizedTime >= 1.0f) break;
        co_await engine::nextFrame();
    }
    // Back from a map that did not load: the player chooses again instead of the game retrying for ever.
    const bool afterFailedLoad = !MapLoadFailure::lastError().empty();
    // The error is only read here, not cleared.
    if (afterFailedLoad) Log::warning("Staying in the menu: ", MapLoadFailure::lastError());
    // Must stay ahead of the tutorial check below: a player sent to the list to choose a profile
    // must not have the current one emptied first.
    if (host<AppHost>().showProfiles() || afterFailedLoad) {
        if (engine::GameObject* s = logoScreen.get()) s->setActive(false);
        Log::info("Showing the profile list");
        if (ProfileListScreen::instance) ProfileListScreen::instance->show();
        else Log::error("No profile list screen");
        co_return;
    }
    if (ProfileManager* manager = ProfileManager::instance) {
        // Only a positive step counts as unfinished: 3 empties the profile, while 0 (not begun)
        // and -1 (finished) leave it alone. Clearing removes the step as well, so a later read
        // falls back to 0.
        auto profile = manager->getCurrentProfile();
        // A tutorial left unfinished starts again from its first step, on an empty profile.
        if (profile->getInt("Tutorial", 0) > 0) {
            Log::info("The tutorial was left unfinished: the profile starts again");
            profile->clearAll();
        }
    }
    if (engine::GameObject* s = logoScreen.get()) s->setActive(false);
    if (host<AppHost>().openEditor()) {
        Log::info("Opening the world editor on the first map");
        MapCatalog& catalog = MapCatalog::getInstance();
        if (auto& maps = catalog.listMaps(); !maps.empty()) catalog.editMap(maps.front());
        else Log::error("No map to edit");
        co_return;
    }
    Log::info("Starting on the first map");
    // The list screen is used directly when one exists; otherwise the profile host is asked to
    // bring it up.
    if (MapListScreen::instance) MapListScreen::instance->show();
    else host<ProfileHost>().showMapList();
}
