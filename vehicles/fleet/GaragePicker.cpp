/*
 * Runs a garage pick from opening to confirming or cancelling, with the steps that change the
 * scene wrapped in screen transitions. openPicker collects the owned vehicles and trailers, and
 * previews then put one set at a time on the workshop stage. The vehicle and the trailer choice
 * are remembered separately as positions in those lists. Confirming brings out both choices at the
 * garage's spots, while cancelling restores the sets that were out before. isOpen guards the whole
 * course and is cleared last.
 */
#include "vehicles/fleet/GaragePicker.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "vehicles/fleet/FleetHost.h"
#include "vehicles/fleet/OrbitRig.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/VehicleHost.h"

using namespace engine;

namespace {
constexpr const char* kSelectMenu = "SelectMenu";
constexpr const char* kMainMenu = "MainMenu";

void transition(std::function<void()> action) {
    host<FleetHost>().screenTransition(std::move(action));
}
}  // namespace

GaragePicker* GaragePicker::ensure() {
    // Relies on awake claiming the instance while the component is being added; otherwise the
    // return below would give null.
    if (!instance) GameObject::create("GaragePicker")->addComponent<GaragePicker>();
    return instance;
}

void GaragePicker::awake() { claimInstance(); }

void GaragePicker::onDestroy() {
    // A scene change in the middle of a pick must not leave the set on show behind.
    if (isOpen) clearStage();
    releaseInstance();
}

void GaragePicker::openPicker(GarageArea* area) {
    // isOpen is set before the screen is covered, so the trigger firing again meanwhile changes
    // nothing.
    if (isOpen) return;
    VehicleFleet* fleet = VehicleFleet::instance;
    if (!fleet) return;
    garage = area;
    vehicleIndices = fleet->ownIndicesOfType(VehicleSetType::Vehicle);
    trailerIndices = fleet->ownIndicesOfType(VehicleSetType::Trailer);
    FleetHost& services = host<FleetHost>();
    if (vehicleIndices.empty() && trailerIndices.empty()) {
        services.showToast(Localization::translate("no_vehicles_msg"), 5.0f);
        return;
    }
    // The picker's own screen is the only way back off the stage: without it the player would be
    // left there with nothing to press.
    if (!services.hasMenu(kSelectMenu)) {
        Log::info("The garage has no vehicle selection screen in this build: it stays closed");
        return;
    }
    // With trailers only there is no vehicle to show first.
    mode = vehicleIndices.empty() ? 1 : 0;
    // -1 means nothing chosen. It stays for a list that is never previewed, and confirmSelection
    // then brings nothing out for it.
    actualVehicle = -1;
    actualTrailer = -1;
    isOpen = true;
    transition([this] { enterPicker(); });
}

// Runs inside the transition. The stage comes on before the first set is placed on it, and the
// menu opens last.
void GaragePicker::enterPicker() {
    host<VehicleHost>().disablePlayer();
    FleetHost& services = host<FleetHost>();
    services.showWorkshopStage();
    previewSelection(0);
    services.goToMenu(kSelectMenu);
}

void GaragePicker::startVehicleSelection() {
    mode = 0;
    transition([this] { previewSelection(0); });
}

// With no trailers the preview returns early, so the set already on the stage stays there.
void GaragePicker::startTrailerSelection() {
    mode = 1;
    transition([this] { previewSelection(0); });
}

void GaragePicker::showNext() {
    int count = static_cast<int>(currentList().size());
    if (count == 0) return;
    int current = mode == 1 ? actualTrailer : actualVehicle;
    // From -1 this gives 0, the first entry; from the last entry it wraps to 0.
    previewSelection((current + 1) % count);
}

void GaragePicker::showPrevious() {
    int count = static_cast<int>(currentList().size());
    if (count == 0) return;
    int current = mode == 1 ? actualTrailer : actualVehicle;
    // Adding count first keeps the value from going negative: with 3 entries, position 0 gives (3
    // + 0 - 1) % 3 = 2, the last one.
    previewSelection((count + current - 1) % count);
}

VehicleSet* GaragePicker::getCurrentSet() {
    VehicleFleet* fleet = VehicleFleet::instance;
    const auto& list = currentList();
    int current = mode == 1 ? actualTrailer : actualVehicle;
    // Covers the -1 of a list with nothing chosen yet as well as a position past the end.
    if (!fleet || current < 0 || current >= static_cast<int>(list.size())) return nullptr;
    return fleet->getOwnedSet(list[static_cast<std::size_t>(current)]);
}

// The isOpen check sits in confirmSelection, not here, so a second request that runs after the
// first has finished does nothing.
void GaragePicker::requestConfirm() {
    transition([this] { confirmSelection(); });
}

void GaragePicker::requestCancel() {
    transition([this] { cancelSelection(); });
}

void GaragePicker::previewSelection(int position) {
    VehicleFleet* fleet = VehicleFleet::instance;
    const auto& list = currentList();
    if (!fleet || position < 0 || position >= static_cast<int>(list.size())) return;
    if (mode == 1) actualTrailer = position;
    else actualVehicle = position;
    // The earlier preview goes first, since the next set is spawned at the same point.
    fleet->despawnSets(std::nullopt);
    Transform* stage = host<FleetHost>().workshopSpawnPoint();
    VehicleSet* set = fleet->spawnOwnedSetAt(list[static_cast<std::size_t>(position)], stage);
    shown_ = set;
    if (!set) return;
    // On the stage the set keeps its place in the world: saving it now stores its parts' data only.
    set->saveBits = 2;
    previewCamera = set->makeStageCamera();
}

// Shared by confirming and cancelling; the sets themselves are left to the caller.
void GaragePicker::leaveStage() {
    FleetHost& services = host<FleetHost>();
    services.hideWorkshopStage();
    services.goToMenu(kMainMenu);
    VehicleHost& vehicles = host<VehicleHost>();
    if (GarageArea* g = garage.get()) {
        // The offset is two metres along the spot's forward direction; GarageArea puts its trigger
        // on the spot itself.
        if (Transform* at = g->playerAreaPos.get()) vehicles.teleportPlayer(at, at->forward() * 2.0f);
    }
    // Done even when the garage or its player spot is gone, or the player disabled in enterPicker
    // would stay so.
    vehicles.enablePlayer();
}

void GaragePicker::clearStage() {
    VehicleFleet* fleet = VehicleFleet::instance;
    VehicleSet* set = shown_.get();
    // Emptied before the checks, so a second call finds nothing to remove.
    shown_ = Ref<VehicleSet>();
    if (!fleet || !set || !set->vehicles) return;
    set->saveBits = 2;
    fleet->despawnSets(std::vector<int>{set->index});
}

void GaragePicker::confirmSelection() {
    if (!isOpen) return;
    host<FleetHost>().showInterstitial();
    leaveStage();
    VehicleFleet* fleet = VehicleFleet::instance;
    if (fleet) {
        clearStage();
        fleet->putAwaySets(std::nullopt);
        GarageArea* g = garage.get();
        // Turns a list position into the fleet's own index: with the list 4, 7 and position 1 it
        // spawns set 7. The instance flag is set only if the spawn succeeded.
        auto bringOut = [&](const std::vector<int>& list, int position, Transform* at) {
            if (position < 0 || position >= static_cast<int>(list.size())) return;
            int own = list[static_cast<std::size_t>(position)];
            if (fleet->spawnOwnedSetAt(own, at)) VehicleFleet::setInstanceFlag(own, true);
        };
        // Vehicle and trailer are handled separately, so either can come out without the other. If
        // the garage is gone the place passed is null.
        bringOut(vehicleIndices, actualVehicle, g ? g->vehicleCenter.get() : nullptr);
        bringOut(trailerIndices, actualTrailer, g ? g->trailerCenter.get() : nullptr);
    }
    if (GameObject* cam = previewCamera.get()) destroy(cam);
    isOpen = false;
}

void GaragePicker::cancelSelection() {
    if (!isOpen) return;
    leaveStage();
    clearStage();
    // What was out before the pick comes back where it stood.
    if (VehicleFleet* fleet = VehicleFleet::instance) {
        // Clears the field before the earlier sets are spawned again. The chosen positions are not
        // used on this path.
        fleet->despawnSets(std::nullopt);
        fleet->spawnOwnedSets(std::optional<VehicleFleet::Place>());
    }
    if (GameObject* cam = previewCamera.get()) destroy(cam);
    isOpen = false;
}
