/*
 * Builds the default table of functions through which the fleet reaches cameras, the stage, menus
 * and messages. The entries look up their target when called, so a menu navigator, toast or
 * transition that appears later is picked up without assigning anything again. Callers share one
 * table through get, where single entries can be replaced; reset puts the defaults back.
 */
#include "vehicles/fleet/FleetServices.h"

#include "ui/MenuNavigator.h"
#include "ui/ToastMessage.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "environment/camera/OrbitCamera.h"
#include "core/text/Localization.h"
#include "ui/ScreenTransition.h"
#include "vehicles/fleet/SetOrbitCamera.h"
#include "vehicles/unit/VehicleServices.h"

using namespace engine;

namespace {

// The stand-in stage: a floor far above any map, so a previewed set stands alone.
Ref<GameObject>& standInStage() {
    // Held outside the services table, so reset does not lose a stage that has been built.
    static Ref<GameObject> stage;
    return stage;
}

GameObject* stage() {
    auto& s = standInStage();
    if (!s) {
        GameObject* g = GameObject::create("WorkshopStage");
        g->transform()->setPosition({0.0f, 2000.0f, 0.0f});
        GameObject* floor = GameObject::create("Floor", g->transform());
        floor->setLayer(LayerMask::nameToLayer("Default"));
        // Half the floor's thickness down, so its top is level with the spawn point at local
        // height 0.
        floor->transform()->setLocalPosition({0.0f, -0.5f, 0.0f});
        floor->addComponent<BoxCollider>()->setSize({80.0f, 1.0f, 80.0f});
        GameObject* spawn = GameObject::create("VehicleSpawnPos", g->transform());
        spawn->transform()->setLocalPosition({0.0f, 0.0f, 0.0f});
        g->setActive(false);
        s = g;
    }
    return s.get();
}

}  // namespace

// The two garage entries, garageLevel and freeGarageSlots, are left empty here. Calling an empty
// std::function throws, so callers must test them first.
FleetServices FleetServices::standIns() {
    FleetServices s;
    // A rig with the game's orbit camera is driven through it; a bare rig gets the small stand-in.
    s.orbitDistance = [](GameObject* rig) {
        if (OrbitCamera* o = rig ? rig->getComponent<OrbitCamera>() : nullptr) return o->distance;
        SetOrbitCamera* c = SetOrbitCamera::of(rig);
        // With no rig camera of either kind the distance reads as 0, the same as a real distance
        // of 0.
        return c ? c->distance : 0.0f;
    };
    s.orbitTargetDistance = [](GameObject* rig) {
        if (OrbitCamera* o = rig ? rig->getComponent<OrbitCamera>() : nullptr) return o->targetDistance;
        SetOrbitCamera* c = SetOrbitCamera::of(rig);
        return c ? c->targetDistance : 0.0f;
    };
    s.setOrbitDistance = [](GameObject* rig, float d) {
        // The current and the target distance are set together, so the camera has no remaining
        // distance to travel towards its target.
        if (OrbitCamera* o = rig ? rig->getComponent<OrbitCamera>() : nullptr) o->distance = o->targetDistance = d;
        else if (SetOrbitCamera* c = SetOrbitCamera::of(rig)) c->distance = c->targetDistance = d;
    };
    s.resetOrbitView = [](GameObject* rig) {
        if (OrbitCamera* o = rig ? rig->getComponent<OrbitCamera>() : nullptr) o->resetView();
        else if (SetOrbitCamera* c = SetOrbitCamera::of(rig)) c->resetView();
    };
    s.setOrbit = [](GameObject* rig, float x, float y, float target) {
        if (OrbitCamera* o = rig ? rig->getComponent<OrbitCamera>() : nullptr) o->setOrbit(x, y, target);
        else if (SetOrbitCamera* c = SetOrbitCamera::of(rig)) c->setOrbit(x, y, target);
    };
    s.activateRig = [](GameObject* rig) {
        auto& v = VehicleServices::get();
        // The hook is read at call time and may be unset, in which case the call does nothing.
        if (v.activateCameraRig) v.activateCameraRig(rig);
    };
    s.showWorkshopStage = [] { stage()->setActive(true); };
    s.hideWorkshopStage = [] { stage()->setActive(false); };
    s.workshopSpawnPoint = [] { return stage()->transform()->find("VehicleSpawnPos"); };
    s.showInterstitial = [] { Log::info("Interstitial requested"); };
    s.screenTransition = [](std::function<void()> action) {
        // The action is handed over when a transition screen exists and otherwise runs before this
        // call returns, so callers must have their state ready beforehand.
        if (ScreenTransition* t = ScreenTransition::instance) t->startTransition(std::move(action));
        else if (action) action();
    };
    s.showToast = [](const std::string& text, float seconds) {
        if (ToastMessage* t = ToastMessage::instance) t->showToast(text, seconds);
        else Log::info("Toast: ", text);
    };
    s.goToMenu = [](std::string_view menu) {
        if (MenuNavigator* m = MenuNavigator::instance) m->go(menu);
    };
    // Without a navigator nothing is shown anyway (tests drive the picker directly).
    s.hasMenu = [](std::string_view menu) {
        MenuNavigator* m = MenuNavigator::instance;
        // Only a navigator that lacks the menu gives false; no navigator at all gives true.
        return !m || m->getMenu(menu) != nullptr;
    };
    s.translate = [](std::string_view key) { return Localization::translate(key); };
    return s;
}

FleetServices& FleetServices::get() {
    // Built on the first call and kept for the whole run.
    static FleetServices s = standIns();
    return s;
}

// Assigns into the same object, so references obtained from get stay valid while functions
// installed by others are dropped.
void FleetServices::reset() { get() = standIns(); }
