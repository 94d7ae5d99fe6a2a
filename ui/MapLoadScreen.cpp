/*
 * Drives a map load one step per frame behind a loading screen. The steps come from a generator of
 * progress texts, supplied by routineSource if set, otherwise by the map store; progressOf turns
 * each text into a bar position. While it runs, game time is locked and the device kept awake.
 * Success and failure share the same clean-up, after which a failure is reported; only a success
 * creates the player and sets mapLoadedThisRun.
 */
#include "ui/MapLoadScreen.h"

#include <exception>
#include <utility>

#include "editor/EditorSelection.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "ui/FillBar.h"
#include "core/text/Localization.h"
#include "world/mapfile/MapLoadHost.h"
#include "world/mapfile/WorldMapStore.h"

using engine::Log;

namespace {
// Ends without yielding a step, so the load loop stops at its first call to next.
engine::Generator<std::string> nothingToLoad() {
    Log::warning("No map store in this scene: nothing to load");
    co_return;
}
}  // namespace

void MapLoadScreen::showMapLoad() {
    if (routineSource) {
        showMapLoad(routineSource());
        return;
    }
    if (WorldMapStore* store = WorldMapStore::instance) {
        showMapLoad(store->openMapProgress());
        // Must follow the call, because the overload clears loadingStore_. The routine later asks
        // this store why it stopped.
        loadingStore_ = engine::Ref<WorldMapStore>(store);
    } else {
        showMapLoad(nothingToLoad());
    }
}

void MapLoadScreen::showMapLoad(engine::Generator<std::string> routine) {
    if (engine::GameObject* s = screen.get()) s->setActive(true);
    if (engine::Text* t = text.get())
        t->setText(Localization::format(Localization::translate("version_info"), engine::Application::version()));
    if (engine::Text* t = progressText.get()) t->setText("");
    if (FillBar* b = bar.get()) b->setValue(0.0f);
    // A routine passed in directly has no store behind it, so a store left from an earlier load
    // must not supply its failure text.
    loadingStore_ = engine::Ref<WorldMapStore>();
    startCoroutine(loadRoutine(std::move(routine)));
}

// Returns a share from 0 to 1, or -1 for a text that carries no progress. The fixed step names are
// matched whole, before the percentage form is tried.
float MapLoadScreen::progressOf(const std::string& s) {
    // The map store's steps that carry no share, in the order it takes them: the objects fill most
    // of the bar, the rest comes after them.
    static const std::pair<const char*, float> steps[] = {
        {"Start Loading", 0.0f},     {"Loading Free Blocks", 0.02f}, {"Loading Terrains", 0.8f},
        {"Loading Camera", 0.85f},   {"Building GPS", 0.9f},         {"Optimizing Objects", 0.94f},
        {"Building IA", 0.97f},      {"Finish", 1.0f},
    };
    for (const auto& [text, share] : steps)
        if (s == text) return share;
    // "... (N %)" at the end.
    if (s.size() < 5 || s.compare(s.size() - 3, 3, " %)") != 0) return -1.0f;
    // For "Objects (45 %)" the bracket is at position 8 of 14 characters, so substr(9, 2) gives
    // "45" and the result is 0.45.
    size_t open = s.rfind('(');
    if (open == std::string::npos) return -1.0f;
    std::string digits = s.substr(open + 1, s.size() - 3 - open - 1);
    // Accepting at most three digits, and nothing but digits, keeps stoi from throwing; a value
    // such as 250 passes here and is capped to 1.0 below.
    if (digits.empty() || digits.size() > 3 || digits.find_first_not_of("0123456789") != std::string::npos) return -1.0f;
    return std::min(100, std::stoi(digits)) / 100.0f;
}

engine::Coroutine MapLoadScreen::loadRoutine(engine::Generator<std::string> routine) {
    // A counter, not a flag, so that one routine ending does not hide another that is still
    // running.
    ++loading_;
    engine::Platform::setSleepTimeout(engine::Platform::kNeverSleep);
    if (GameClock* clock = GameClock::instance) clock->addTimeLock(this);
    MapLoadFailure::lastError().clear();
    std::string failure;
    while (true) {
        // Starts false in each round, so a throw from next leaves it false and the loop ends
        // through the normal clean-up.
        bool more = false;
        try {
            more = routine.next();
        } catch (const std::exception& e) {
            // A routine that throws has ended: the screen must not hold game time forever.
            Log::error("Map loading failed: ", e.what());
            failure = e.what();
        }
        if (!more) break;
        const std::string& step = routine.value();
        if (engine::Text* t = progressText.get()) t->setText(step);
        float share = progressOf(step);
        // The bar only moves forward. After "Loading Terrains" has set 0.8, a step at 45 % leaves
        // it there, and the -1 of an unknown text never counts.
        if (FillBar* b = bar.get(); b && share > b->value()) b->setValue(share);
        // Waiting a frame after each step lets the new text and bar be drawn before the next piece
        // of work.
        co_await engine::nextFrame();
    }
    // A store that stopped short (no map file, a bad format) has said why; the player hears it and
    // goes back to the menu instead of standing in an empty world.
    if (WorldMapStore* store = loadingStore_.get(); store && failure.empty()) failure = store->loadFailure();
    loadingStore_ = engine::Ref<WorldMapStore>();
    if (FillBar* b = bar.get()) b->setValue(1.0f);
    if (failure.empty()) {
        // The player object is created only in play; with the editor running the load finishes
        // without one.
        if (!EditorSelection::editorRunning()) {
            if (auto* player = engine::Resources::load<engine::GameObject>("Player")) engine::instantiate(player);
            else Log::warning("No player template \"Player\" in this build");
        }
        mapLoadedThisRun = true;
        Log::info("Finish Load");
    }
    if (engine::GameObject* s = screen.get()) s->setActive(false);
    // Pairs with addTimeLock above, using the same this as the key; without it the lock would
    // outlast the load.
    if (GameClock* clock = GameClock::instance) clock->removeTimeLock(this);
    engine::Platform::setSleepTimeout(engine::Platform::kSystemSetting);
    --loading_;
    // Reported last, when the screen is hidden and the time lock released, so whatever handles the
    // failure does not run behind a loading screen.
    if (!failure.empty()) MapLoadFailure::report(failure);
}

void MapLoadScreen::awake() {
    instance = this;
}

void MapLoadScreen::onDestroy() {
    if (instance != this) return;
    instance = nullptr;
}
