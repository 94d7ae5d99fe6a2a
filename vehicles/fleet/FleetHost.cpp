/*
 * Gives the null host a stage that is built on first use and then only switched on and off, and
 * turns adverts and toasts into log lines.
 */
#include "vehicles/fleet/FleetHost.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"

using namespace engine;

namespace {

// The null stage: a floor far above any map, so a previewed set stands alone.
GameObject* stage() {
    static Ref<GameObject> s;
    if (!s) {
        GameObject* g = GameObject::create("WorkshopStage");
        g->transform()->setPosition({0.0f, 2000.0f, 0.0f});
        GameObject* floor = GameObject::create("Floor", g->transform());
        floor->setLayer(LayerMask::nameToLayer("Default"));
        // The floor is one metre thick, so lowering it by half puts its top at local height 0,
        // level with the spawn point.
        floor->transform()->setLocalPosition({0.0f, -0.5f, 0.0f});
        floor->addComponent<BoxCollider>()->setSize({80.0f, 1.0f, 80.0f});
        GameObject* spawn = GameObject::create("VehicleSpawnPos", g->transform());
        spawn->transform()->setLocalPosition({0.0f, 0.0f, 0.0f});
        // Built switched off: asking for the spawn point creates the stage but does not show it.
        g->setActive(false);
        s = g;
    }
    return s.get();
}

}  // namespace

void FleetHost::Null::showWorkshopStage() { stage()->setActive(true); }
void FleetHost::Null::hideWorkshopStage() { stage()->setActive(false); }
Transform* FleetHost::Null::workshopSpawnPoint() { return stage()->transform()->find("VehicleSpawnPos"); }
void FleetHost::Null::showInterstitial() { Log::info("Interstitial requested"); }
void FleetHost::Null::showToast(const std::string& text, float) { Log::info("Toast: ", text); }
