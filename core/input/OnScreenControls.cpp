/*
 * Builds the touch controls when they are first asked for and switches between their views. show
 * goes through ensure, which returns the registered instance or copies the template under a new
 * canvas. The copy registers itself in awake and gives the place up in onDestroy, so ensure learns
 * of it through the shared `instance` pointer and not from the instantiate call.
 */
#include "core/input/OnScreenControls.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UIFactory.h"

void OnScreenControls::awake() { claimInstance(); }

void OnScreenControls::onDestroy() { releaseInstance(); }

OnScreenControls* OnScreenControls::ensure() {
    if (instance) return instance;
    engine::GameObject* tpl = engine::Resources::load<engine::GameObject>(templatePath);
    // Checked before the canvas is created, so a missing template leaves no empty canvas behind.
    if (!tpl) {
        engine::Log::warning("No on-screen controls: the template ", templatePath, " is missing");
        return nullptr;
    }
    engine::Canvas* canvas = engine::UIFactory::createCanvas("OnScreenControlsCanvas", sortingOrder);
    // As the game's screens: never narrower than 1280 units, so the keys keep clear of the menus'
    // corners and the display's row in a 4:3 window too.
    canvas->getComponent<engine::CanvasScaler>()->screenMatchMode = engine::CanvasScaler::ScreenMatchMode::Expand;
    // The canvas is the parent of the copy, so keeping it across scenes keeps the controls too.
    engine::dontDestroyOnLoad(canvas->gameObject());
    engine::instantiate(tpl, canvas->transform());
    // The controls hear the pointer through the event system; a game without one gets it here.
    if (!engine::EventSystem::current()) canvas->gameObject()->addComponent<engine::EventSystem>();
    // awake should have set `instance` during the copy; if it is still null, no OnScreenControls
    // woke up in the template.
    if (!instance) engine::Log::warning("The template ", templatePath, " holds no OnScreenControls");
    return instance;
}

void OnScreenControls::show(Layout layout) {
    // hide() comes through here as well, so it can be the call that first builds the controls.
    if (OnScreenControls* c = ensure()) c->showLayout(layout);
}

void OnScreenControls::showLayout(Layout layout) {
    // Both go off before one goes on, so the two are not active together at any point. A view that
    // is not set is skipped.
    for (engine::GameObject* view : {playerInputView.get(), vehicleInputView.get()})
        if (view) view->setActive(false);
    engine::GameObject* on = layout == Layout::Player ? playerInputView.get()
                             : layout == Layout::Vehicle ? vehicleInputView.get()
                                                         : nullptr;
    if (on) on->setActive(true);
}

OnScreenControls::Layout OnScreenControls::shown() const {
    // The vehicle view is tested first and wins if both happen to be active.
    if (engine::GameObject* v = vehicleInputView.get(); v && v->activeSelf()) return Layout::Vehicle;
    if (engine::GameObject* p = playerInputView.get(); p && p->activeSelf()) return Layout::Player;
    return Layout::None;
}
