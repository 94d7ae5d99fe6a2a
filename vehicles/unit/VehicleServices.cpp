/*
 * Builds the table of replaceable callbacks through which the vehicles reach the rest of the game,
 * filled with defaults that need no other part. One shared table is made on first use; owners
 * overwrite its entries, and a reset puts the defaults back.
 */
#include "vehicles/unit/VehicleServices.h"

#include "career/Contract.h"
#include "career/PlaceTrigger.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace {

// Held outside the lambda, so every table of defaults shares one remembered rig and a reset does
// not forget which rig is on.
engine::Ref<engine::GameObject>& standInRig() {
    static engine::Ref<engine::GameObject> rig;
    return rig;
}

}  // namespace

// Leaves couplingCandidates unset on purpose: calling an empty std::function throws, so its user
// must test it first.
VehicleServices VehicleServices::standIns() {
    VehicleServices s;
    s.disablePlayer = [] {};
    s.enablePlayer = [] {};
    s.teleportPlayer = [](engine::Transform*, engine::Vector3) {};
    s.activateCameraRig = [](engine::GameObject* rig) {
        auto& last = standInRig();
        if (last && last.get() != rig) last->setActive(false);
        if (rig) rig->setActive(true);
        last = rig;
    };
    s.resetCameraView = [](engine::GameObject*) {};
    s.gameCamera = [] { return engine::Camera::main(); };
    s.showVehicleInput = [] {};
    s.showPlayerInput = [] {};
    s.tutorialHasTrigger = [](std::string_view) { return false; };
    s.tutorialNotify = [](std::string_view) {};
    // Trigger areas are place triggers; an object without one never fires.
    s.appendHighlightName = [](engine::GameObject* trigger, std::string_view name) {
        if (PlaceTrigger* t = trigger ? trigger->getComponent<PlaceTrigger>() : nullptr) t->appendHighlightName(std::string(name));
    };
    // A null trigger or one without a PlaceTrigger reads as not triggered.
    s.checkTriggered = [](engine::GameObject* trigger, bool latch) {
        PlaceTrigger* t = trigger ? trigger->getComponent<PlaceTrigger>() : nullptr;
        return t && t->checkTriggered(latch);
    };
    // A one-shot source at the point that removes itself when the clip has played.
    s.playSound = [](std::string_view sound, engine::Vector3 position) {
        std::string path = "Sounds/" + std::string(sound);
        auto* clip = engine::Resources::load<engine::AudioClip>(path);
        // An unknown sound name is silent: no object is created for it.
        if (!clip) return;
        auto* o = engine::GameObject::create(path);
        o->transform()->setPosition(position);
        auto* source = o->addComponent<engine::AudioSource>();
        source->setClip(clip);
        source->setSpatialBlend(1.0f);
        source->play();
        // The extra 0.1 keeps the object past the clip's end: a clip of length 2.0 goes after 2.1.
        engine::destroy(o, clip->length() + 0.1f);
    };
    s.vibrate = [] { engine::Input::vibrate(); };
    s.findContract = [](std::string_view) { return std::shared_ptr<Contract>(); };
    s.findLiveUnit = [](int, int) { return static_cast<VehicleUnit*>(nullptr); };
    s.runObjectSpawners = [](engine::GameObject*) {};
    s.roadWetness = [] { return 0.0f; };
    return s;
}

VehicleServices& VehicleServices::get() {
    static VehicleServices s = standIns();
    return s;
}

// Assigns into the same object, so references from get() stay valid while callbacks installed
// earlier are dropped.
void VehicleServices::reset() { get() = standIns(); }
