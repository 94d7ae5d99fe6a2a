/*
 * Runs the loading and unloading of the active contract's cargo as a sequence of frames. update()
 * asks role() what the station is to the contract, polls the trigger, gathers units into
 * collected, then either schedules transferLoad() behind a screen transition or lets
 * spawnParkingAreas() put areas out. While parkingAreas has entries, the trigger stays off and
 * checkParking() decides when the transfer starts. The collected list links these steps, so it is
 * filled before the question and emptied only after the transfer.
 */
#include "career/LoadingStation.h"

#include <algorithm>
#include <exception>

#include "career/AdsManager.h"
#include "career/CareerHost.h"
#include "career/CareerText.h"
#include "career/CargoHost.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/PlaceTrigger.h"
#include "career/StationDecoration.h"
#include "core/persistence/ProfileManager.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "editor/EditorSelection.h"
#include "core/tutorial/TutorialHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/resources/Resources.h"

using engine::GameObject;

std::map<std::pair<std::string, std::string>, float>& LoadingStation::distanceCache() {
    static std::map<std::pair<std::string, std::string>, float> cache;
    return cache;
}

// The first result is kept in place_, so a later change of uid or of the object above the station
// does not show here.
PlaceRef LoadingStation::stationRef() {
    if (!place_) place_ = PlaceRef{host<CareerHost>().placedObjectId(gameObject()), uid};
    return *place_;
}

void LoadingStation::routeDistance(LoadingStation& other, const std::function<void(float)>& callback) {
    const PlaceRef here = stationRef(), there = other.stationRef();
    auto& cache = distanceCache();
    // Keyed by the pair of placed objects, never by their joined names.
    auto it = cache.find({there.objectId, here.objectId});
    // One entry serves both directions: a call from A to B stores {A, B}, and a later call from B
    // to A finds it with the first lookup. Only object ids form the key, so stations of the same
    // placed object share an entry.
    if (it == cache.end()) it = cache.find({here.objectId, there.objectId});
    if (it != cache.end()) {
        if (callback) callback(it->second);
        return;
    }
    float d = PlaceRef::estimateDistance(here, there);
    cache[{here.objectId, there.objectId}] = d;
    if (callback) callback(d);
}

void LoadingStation::awake() {
    // This leaves at least one entry in areasPos, which the random draw in spawnParkingAreas()
    // relies on.
    if (areasPos.empty()) areasPos.emplace_back(transform());
    engine::Transform* at = vehicleAreaPos ? vehicleAreaPos.get() : transform();
    if (const GameObject* tpl = engine::Resources::load<GameObject>(triggerPath)) {
        GameObject* t = engine::instantiate(tpl, at);
        t->transform()->setPosition(at->position());
        t->transform()->setRotation(engine::Quaternion::identity());
        t->setActive(true);
        vehicleTrigger = t;
    } else {
        engine::Log::error("Missing ", triggerPath, " for the loading station ", uid);
    }
    decorate();
    if (EditorSelection::editorRunning()) showEditorPreview();
}

void LoadingStation::decorate() {
    // Emptied before the early return, so a station without a decoration has no slot marked as
    // covered.
    occupied_.clear();
    engine::Component* g = group.get();
    const auto* decoration = dynamic_cast<const StationDecoration*>(g);
    if (!decoration) return;
    const float chance = decoration->decorationChance();
    const int slots = static_cast<int>(areasPos.size());
    // The limit counts copies made, not slots visited. With six slots at most three are covered;
    // with three or fewer the limit is zero or negative and the loop never starts.
    for (int i = 0; i < slots && static_cast<int>(occupied_.size()) < slots - 3; ++i) {
        engine::Transform* slot = areasPos[static_cast<size_t>(i)].get();
        if (!slot || !(engine::Random::value() < chance)) continue;
        GameObject* copy = engine::instantiate(g->gameObject(), transform());
        copy->transform()->setPositionAndRotation(slot->position(), slot->rotation());
        copy->setActive(true);
        // Stored as an index into areasPos, because spawnParkingAreas() compares it with the index
        // it draws.
        occupied_.insert(i);
    }
}

// In the world editor every slot shows a trailer's area, so the designer sees where they lie.
void LoadingStation::showEditorPreview() {
    clearParkingAreas();
    const GameObject* tpl = engine::Resources::load<GameObject>(std::string("Areas/") + editorPreviewArea);
    if (!tpl) return;
    for (auto& slot : areasPos) {
        if (!slot) continue;
        GameObject* a = engine::instantiate(tpl, transform());
        a->transform()->setPositionAndRotation(slot->position(), slot->rotation());
        a->setActive(true);
        // Previews share the list of the real areas, so clearParkingAreas() removes them too. They
        // start no transfer, since update() returns before checkParking() while the editor runs.
        parkingAreas.emplace_back(a);
    }
}

void LoadingStation::onDisable() { clearParkingAreas(); }

LoadingStation::Role LoadingStation::role() {
    Role r;
    ContractManager* manager = ContractManager::instance;
    r.contract = manager ? manager->actual : nullptr;
    if (!r.contract) return r;
    const PlaceRef here = stationRef();
    r.isStart = r.contract->start == here;
    r.isEnd = r.contract->end == here;
    // Being the start or end is not enough: a start station whose contract already has its GPS
    // target elsewhere is inactive and its trigger stays off.
    r.active = (r.isStart || r.isEnd) && r.contract->getGpsTarget() == here;
    return r;
}

void LoadingStation::update() {
    Role r = role();
    if (EditorSelection::editorRunning()) {
        if (GameObject* t = vehicleTrigger.get(); t && !t->activeSelf()) t->setActive(true);
        return;
    }
    if (GameObject* t = vehicleTrigger.get()) {
        // Switching the trigger off while areas are out keeps the question from coming up again
        // during parking.
        t->setActive(r.active && parkingAreas.empty());
        if (r.active && parkingAreas.empty() && PlaceTrigger::triggered(t, true)) {
            // Gathered before the question, because both the bonus total and either answer work on
            // this list. An active role implies a contract, so it can be dereferenced here.
            collectUnits(r);
            // The callbacks hold a Ref and look the station up again when they run, as it may be
            // gone by the time the player answers or the transition gets to them.
            engine::Ref<LoadingStation> self(this);
            CareerHost& ui = host<CareerHost>();
            auto transfer = [self](bool skip) {
                host<CareerHost>().screenTransition([self, skip] {
                    if (LoadingStation* s = self.get()) s->transferLoad(skip);
                });
            };
            if (forceSkip) {
                transfer(true);
            } else {
                CargoHost& cargo = host<CargoHost>();
                // Total bonus over the gathered units, shown in the question: units worth 40 and
                // 25 give 65.
                int sum = 0;
                for (auto& u : collected)
                    if (u) sum += cargo.loadXpBonus(u.get(), *r.contract);
                ui.askYesNo(CareerText::fill(Localization::translate("ask_skip_load"), {std::to_string(sum)}),
                            [transfer] { transfer(true); },
                            [self] {
                                if (LoadingStation* s = self.get()) s->spawnParkingAreas();
                            });
            }
        }
    }
    if (!parkingAreas.empty()) checkParking();
}

void LoadingStation::collectUnits(const Role& r) {
    collected.clear();
    CargoHost& cargo = host<CargoHost>();
    for (engine::Component* u : cargo.liveUnits()) {
        // A unit counts for loading when it can take the contract and for unloading when it
        // already carries it. The contract is touched only behind isStart or isEnd.
        bool take = (r.isStart && cargo.canTakeContract(u, *r.contract)) || (r.isEnd && cargo.carriesContract(u, *r.contract));
        if (take) collected.emplace_back(u);
    }
}

void LoadingStation::checkParking() {
    CargoHost& cargo = host<CargoHost>();
    bool allValid = true, allStopped = true;
    for (auto& area : parkingAreas) {
        GameObject* a = area.get();
        if (!a) continue;
        bool valid = false;
        // The search goes on after a match, so each unit inside the area is tested for standing
        // still. With every area filled but one unit rolling, allValid is true, allStopped is
        // false, and the station waits.
        for (auto& u : collected)
            if (u && cargo.areaHolds(a, u.get())) {
                valid = true;
                if (!cargo.isStopped(u.get())) allStopped = false;
            }
        cargo.setAreaValid(a, valid);
        allValid = allValid && valid;
    }
    if (allValid && allStopped) {
        // Emptying the list before the transition stops update() from calling this method again
        // and requesting a second transfer.
        clearParkingAreas();
        engine::Ref<LoadingStation> self(this);
        host<CareerHost>().screenTransition([self] {
            if (LoadingStation* s = self.get()) s->transferLoad(false);
        });
    }
}

void LoadingStation::spawnParkingAreas() {
    CargoHost& cargo = host<CargoHost>();
    // A unit without cargo space of its own (a tractor whose set carries the load) parks nowhere.
    std::vector<std::pair<engine::Component*, std::string>> parking;
    for (auto& u : collected)
        if (u)
            if (std::string type = cargo.areaTypeName(u.get()); type != "None") parking.emplace_back(u.get(), std::move(type));
    std::vector<int> chosen;
    // Slots under a decoration take no area; the draw ends when no free slot is left.
    const size_t free = areasPos.size() - std::min(areasPos.size(), occupied_.size());
    // With five slots, two of them decorated, and four units to park, free is 3: three areas
    // appear and the fourth unit gets none. It stays in collected and is still part of the
    // transfer.
    for (size_t n = 0; n < parking.size() && chosen.size() < free; ++n) {
        int slot;
        // Redraws until the slot is neither chosen nor covered. This ends because the loop
        // condition guarantees that at least one such index remains.
        do slot = engine::Random::range(0, static_cast<int>(areasPos.size()));
        while (std::find(chosen.begin(), chosen.end(), slot) != chosen.end() || occupied_.count(slot));
        // Each pass adds one slot, so chosen[i] always belongs to parking[i]; the loop below pairs
        // them by index.
        chosen.push_back(slot);
    }
    clearParkingAreas();
    for (size_t i = 0; i < chosen.size(); ++i) {
        engine::Transform* slot = areasPos[static_cast<size_t>(chosen[i])].get();
        if (!slot) continue;
        std::string path = "Areas/" + parking[i].second;
        const GameObject* tpl = engine::Resources::load<GameObject>(path);
        if (!tpl) {
            engine::Log::error("Missing parking area ", path);
            continue;
        }
        GameObject* a = engine::instantiate(tpl, transform());
        a->transform()->setPosition(slot->position());
        a->transform()->setRotation(slot->rotation());
        a->setActive(true);
        parkingAreas.emplace_back(a);
    }
}

void LoadingStation::clearParkingAreas() {
    for (auto& a : parkingAreas)
        if (GameObject* g = a.get()) engine::destroy(g);
    parkingAreas.clear();
}

void LoadingStation::transferLoad(bool skip) {
    if (AdsManager* ads = AdsManager::instance) ads->requestInterstitial();
    // The role is read afresh, since the contract or its target may have changed since the units
    // were gathered.
    Role r = role();
    // A shared pointer of its own keeps the contract alive to the end of the method, even if the
    // manager lets go of it during delivery.
    std::shared_ptr<Contract> c = r.contract;
    engine::Log::info("Transfer at ", stationRef().objectId, " ", stationRef().childId, r.isStart ? " (loading " : r.isEnd ? " (unloading " : " (",
                      collected.size(), " units)");
    if (c) {
        CargoHost& cargo = host<CargoHost>();
        ContractPricing* pricing = ContractPricing::instance;
        // A failing price label falls back to the plain number, so the message still appears and
        // the save below is still reached.
        auto label = [&](float amount) {
            try {
                if (pricing) return pricing->amountLabel(c->load, amount);
            } catch (const std::exception&) {
            }
            return CareerText::oneDecimal(amount);
        };
        CareerHost& ui = host<CareerHost>();
        // Start is tested first, so a contract that starts and ends here is treated as loading.
        if (r.isStart) {
            float loaded = 0.0f;
            for (auto& u : collected)
                if (u) loaded += cargo.loadCargo(u.get(), c, skip);
            // The percentage is the share loaded in this transfer: 5 of a total of 20 gives 25.
            std::string amount = CareerText::fill("{0} ({1}%)", {label(loaded), CareerText::oneDecimal(loaded / c->totalAmount * 100.0f)});
            ui.showOk(CareerText::fill(Localization::translate("load_msg"), {amount}));
            if (loaded > 0.0f) TutorialHost::notify(loadedEvent);
        } else if (r.isEnd) {
            float unloaded = 0.0f;
            for (auto& u : collected)
                if (u) unloaded += cargo.deliverCargo(u.get(), *c, skip);
            if (c->isFullyDelivered())
                ui.showOk(CareerText::fill(Localization::translate(c->hasVehicle() ? "unload_msg_complete_employe" : "unload_msg_complete"),
                                           {label(unloaded)}));
            else
                ui.showOk(CareerText::fill(Localization::translate("unload_msg_more"),
                                           {label(unloaded), label(c->totalAmount - c->delivered)}));
            if (unloaded > 0.0f) TutorialHost::notify(deliveredEvent);
        }
    }
    collected.clear();
    if (ProfileManager* pm = ProfileManager::instance) pm->save(false);
}
