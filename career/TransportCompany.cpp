/*
 * Keeps the player's transport company and its vehicle, and runs the depot where company and
 * trailers are handled. The registry stores the choice in the profile as a company name plus the
 * vehicle's index among the owned sets, so code that removes sets has to keep that index in step.
 * Each frame the depot reads the current contract and the registry to decide which areas are open,
 * and an arrival opens the company choice, fetches the trailer or gives it back. offerContracts()
 * builds the routine that makes new offers, matching loads to the company vehicle or to trailers.
 */
#include "career/TransportCompany.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "career/CareerHost.h"
#include "career/CareerText.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/LoadingStation.h"
#include "career/PlaceTrigger.h"
#include "career/SettingsRecord.h"
#include "core/components/AppHost.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "core/tutorial/TutorialHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Texture.h"
#include "engine/resources/Resources.h"

using engine::GameObject;
using engine::Log;

// ---- registry ---------------------------------------------------------------------------------------

void TransportCompanyRegistry::awake() { claimInstance(); }
void TransportCompanyRegistry::onDestroy() { releaseInstance(); }

bool TransportCompanyRegistry::configure(std::string_view resourcePath) {
    std::vector<TransportCompanyInfo> read;
    bool ok = readSettingsRecord(resourcePath, "transport companies", [&](const nlohmann::json& j) {
        for (const auto& e : j.at("companies")) {
            TransportCompanyInfo c;
            c.name = e.at("name").get<std::string>();
            if (c.name.empty()) throw std::runtime_error("a company needs a name");
            c.showName = e.value("showName", c.name);
            c.image = e.value("image", "");
            c.vehicleSprite = e.value("vehicleSprite", "");
            c.vehicle = e.at("vehicle").get<std::string>();
            c.skin = e.value("skin", "");
            read.push_back(std::move(c));
        }
    });
    if (!ok) return false;
    companies = std::move(read);
    // byName_ holds positions in the old list, so the next findCompany() has to rebuild it.
    indexed_ = false;
    return true;
}

// Indexes on first use; of two companies with one name the first is found, because emplace does
// not overwrite. The result points into `companies`, so it must not be kept across configure().
const TransportCompanyInfo* TransportCompanyRegistry::findCompany(const std::string& name) {
    if (!indexed_) {
        byName_.clear();
        for (size_t i = 0; i < companies.size(); ++i) byName_.emplace(companies[i].name, i);
        indexed_ = true;
    }
    auto it = byName_.find(name);
    // The size check covers a list that has become shorter since it was indexed.
    return it == byName_.end() || it->second >= companies.size() ? nullptr : &companies[it->second];
}

// The profile holds the name and not a position, so reordering the company record keeps the
// choice; a name that is no longer listed gives null.
const TransportCompanyInfo* TransportCompanyRegistry::getCompany() {
    ProfileStore* p = ProfileManager::currentStore();
    return p ? findCompany(p->getString(companyKey, "")) : nullptr;
}

// A negative index stands for no company vehicle, and a missing store reads the same way.
std::optional<CargoHost::SetInfo> TransportCompanyRegistry::getCompanyVehicle() {
    ProfileStore* p = ProfileManager::currentStore();
    int index = p ? p->getInt(vehicleKey, -1) : -1;
    if (index < 0) return std::nullopt;
    return host<CargoHost>().ownedSet(index);
}

void TransportCompanyRegistry::storeCompanyVehicle(const std::optional<CargoHost::SetInfo>& set) {
    if (ProfileStore* p = ProfileManager::currentStore()) p->setInt(vehicleKey, set ? set->ownIndex : -1);
}

// The order matters: the name is stored first because spawnCompanyVehicle() reads it back through
// getCompany(), and the old vehicle goes before the new one overwrites its index. The save comes
// last so that it holds both the name and the new index.
void TransportCompanyRegistry::setCompany(const TransportCompanyInfo& company) {
    std::string name = company.name;  // the record may move while the old company is released
    if (ProfileStore* p = ProfileManager::currentStore()) p->setString(companyKey, name);
    releaseCompany();
    host<CargoHost>().putAwaySets(std::nullopt);
    spawnCompanyVehicle();
    if (ProfileManager* pm = ProfileManager::instance) pm->save(true);
}

// Gives up the running contract only if it has a vehicle; the company vehicle is removed in either
// case.
void TransportCompanyRegistry::releaseCompany() {
    if (ContractManager* m = ContractManager::instance; m && m->actual && m->actual->hasVehicle())
        m->finishContract(m->actual, ContractStatus::GiveUp);
    removeCompanyVehicle();
}

void TransportCompanyRegistry::removeCompanyVehicle() {
    if (auto v = getCompanyVehicle()) host<CargoHost>().removeOwnedSet(v->ownIndex);
    // Written even when no set was found. Later sets move down after a removal, so an index left
    // in place would name a different set.
    storeCompanyVehicle(std::nullopt);
}

void TransportCompanyRegistry::spawnCompanyVehicle() {
    const TransportCompanyInfo* company = getCompany();
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    if (!company) return;
    CargoHost& cargo = host<CargoHost>();
    if (auto v = getCompanyVehicle(); v && v->ownIndex != -1) cargo.removeOwnedSet(v->ownIndex);
    // The indices are fetched after the removal above, which may have shifted them. Until
    // storeCompanyVehicle() below runs, the stored index must not be relied on.
    cargo.putAwaySets(cargo.ownIndicesOfType(false));
    std::string skin = "Resources/TransportCompanySkins/" + company->skin;
    Log::info(skin);
    auto set = cargo.spawnCompanySet(company->vehicle, depot ? depot->vehicleSpawnPos.get() : nullptr, skin, false);
    storeCompanyVehicle(set);
}

// Gives the path without the leading "Resources/", the form Resources::load takes here;
// spawnDepotTrailer() adds it. A uvGroup "box" and a skin "red" give
// "TransportCompanySkins/Trailer/box/red". The company's own skin comes first; a random one is
// drawn only when there is no company vehicle and the company is unset or has no texture for the
// group.
std::string TransportCompanyRegistry::trailerSkinPath(const CargoHost::SetInfo& set) {
    auto pathFor = [&](const std::string& skin) { return "TransportCompanySkins/Trailer/" + set.uvGroup + "/" + skin; };
    auto exists = [](const std::string& path) { return engine::Resources::load<engine::Texture>(path) != nullptr; };
    const TransportCompanyInfo* company = getCompany();
    std::string path = pathFor(company ? company->skin : std::string());
    if (getCompanyVehicle() || (company && exists(path))) return path;
    std::vector<std::string> available;
    for (const auto& c : companies)
        if (exists(pathFor(c.skin))) available.push_back(pathFor(c.skin));
    std::string* pick = pickRandom(available);
    // No company has a skin for this trailer: it keeps its own paint.
    return pick ? *pick : std::string();
}

std::optional<CargoHost::SetInfo> TransportCompanyRegistry::spawnDepotTrailer(const CargoHost::SetInfo& catalogueSet) {
    CargoHost& cargo = host<CargoHost>();
    cargo.putAwaySets(cargo.ownIndicesOfType(true));
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    std::string path = trailerSkinPath(catalogueSet);
    // An empty path stays empty instead of becoming a bare "Resources/", so no skin is asked for.
    return cargo.spawnCompanySet(catalogueSet.id, depot ? depot->trailerSpawnPos.get() : nullptr,
                                 path.empty() ? std::string() : "Resources/" + path, true);
}

// A set with a negative index is not owned, so there is nothing to remove.
void TransportCompanyRegistry::removeSet(const CargoHost::SetInfo& set) {
    if (set.ownIndex < 0) return;
    ProfileStore* p = ProfileManager::currentStore();
    int company = p ? p->getInt(vehicleKey, -1) : -1;
    host<CargoHost>().removeOwnedSet(set.ownIndex);
    // The company vehicle moves down with the sets after the removed one.
    if (p && company > set.ownIndex) p->setInt(vehicleKey, company - 1);
}

// ---- depot ------------------------------------------------------------------------------------------

std::string TransportCompanyDepot::displayName() const { return Localization::translate("transport_company"); }

PlaceRef TransportCompanyDepot::placeRef() {
    // The object id is asked for once and then kept for the life of the depot.
    if (!place_) place_ = PlaceRef{host<CareerHost>().placedObjectId(gameObject()), ""};
    return *place_;
}

void TransportCompanyDepot::awake() {
    CompanySite::awake();
    claimInstance();
}

void TransportCompanyDepot::onDestroy() {
    releaseInstance();
    CompanySite::onDestroy();
}

void TransportCompanyDepot::start() {
    // createArea() gives null when its template is missing; appendHighlightName() accepts that,
    // and update() skips an area that is not there.
    GameObject* trailer = PlaceTrigger::createArea(trailerAreaPath, transform(), areaPos.get());
    PlaceTrigger::appendHighlightName(trailer, "TransportCompany");
    trailerArea = trailer;
    playerArea = PlaceTrigger::createArea(playerAreaPath, transform(), playerAreaPos.get());
}

void TransportCompanyDepot::update() {
    CompanySite::update();
    TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
    if (!registry) return;
    ContractManager* manager = ContractManager::instance;
    std::shared_ptr<Contract> c = manager ? manager->actual : nullptr;
    auto vehicle = c ? c->getVehicle() : std::nullopt;
    // Dropping a contract without a vehicle means that a non-null `c` below implies `vehicle` has
    // a value, which the later dereferences rely on.
    if (!vehicle) c.reset();

    auto companyVehicle = registry->getCompanyVehicle();
    if (GameObject* area = playerArea.get()) {
        // Open while no company is chosen or while the company vehicle exists, unless the tutorial
        // blocks it.
        area->setActive((!registry->getCompany() || companyVehicle) && !TutorialHost::hasTrigger("DisableTransportCompanyPlayerArea"));
        // The active state is tested first because the trigger check itself does not look at it.
        // The latch keeps the screen from being opened again each frame while the player stays
        // inside.
        if (area->activeSelf() && PlaceTrigger::triggered(area, true)) host<CareerHost>().openCompanySelect();
    }
    GameObject* area = trailerArea.get();
    if (!area) return;
    if (!c) {
        area->setActive(false);
        return;
    }
    // An index of -1 means the contract's vehicle is not among the owned sets yet, so the area is
    // open for fetching it.
    if (vehicle->ownIndex == -1) {
        area->setActive(true);
        if (PlaceTrigger::triggered(area, true)) {
            // The spawn runs inside the transition callback, and the contract may be gone by then.
            // A weak pointer avoids keeping it alive, and lock() skips the spawn if it has ended.
            std::weak_ptr<Contract> weak = c;
            host<CareerHost>().screenTransition([weak] {
                TutorialHost::notify("TrailerSpawn");
                host<CareerHost>().showToast(Localization::translate("pickup_trailer_msg"), 5.0f);
                Log::info("Create transport company trailer");
                if (auto contract = weak.lock()) contract->spawnVehicle();
            });
        }
        return;
    }
    // The company vehicle carries the load itself, so there is no trailer to fetch or couple, and
    // both tutorial steps are reported as done.
    if (companyVehicle && companyVehicle->ownIndex == vehicle->ownIndex) {
        TutorialHost::notify("TrailerSpawn");
        TutorialHost::notify("TrailerConnected");
    }
    // Once the vehicle is there the area stays shut until everything is delivered; then an arrival
    // gives the vehicle back.
    area->setActive(c->isFullyDelivered());
    if (area->activeSelf() && PlaceTrigger::triggered(area, true)) {
        Log::info("Remove transport company trailer");
        c->releaseVehicle();
    }
}

std::unique_ptr<OfferRoutine> TransportCompanyDepot::offerContracts() {
    const int level = playerLevel();
    // Offers are made anew when there are none, when more than 60.0 has passed on now(), or when
    // the player's level has changed; otherwise the earlier ones are replayed.
    if (auto replay = replayUnless(!offers || now() - lastGenerationTime > 60.0 || level != lastLevel, level)) return replay;
    // Shared ownership keeps the list alive in the routine after this call returns. A site that
    // gives two of the load types is listed twice and so is drawn twice as often.
    auto sources = std::make_shared<std::vector<engine::Ref<CompanySite>>>();
    if (ContractPricing* pricing = ContractPricing::instance)
        for (const LoadTypeInfo& info : pricing->infos)
            for (CompanySite* s : CompanySite::sitesWithOutput(info.type)) sources->emplace_back(s);
    // One attempt with fresh random draws: a dead end returns Failed instead of searching on, and
    // success leaves the offer in `made`.
    auto tryOnce = [this, level, sources](std::shared_ptr<Contract>& made) {
        // Sites listed at the start may have gone since.
        std::vector<CompanySite*> live;
        for (const auto& s : *sources)
            if (CompanySite* site = s.get()) live.push_back(site);
        CompanySite** site = pickRandom(live);
        if (!site) return OfferRoutine::Try::Failed;
        // The pickup station is drawn from the chosen site's `destinations` and the load from its
        // `outputs`; pickRandom() gives null for an empty list, which fails the try.
        engine::Ref<LoadingStation>* sourceRef = pickRandom((*site)->destinations);
        LoadingStation* source = sourceRef ? sourceRef->get() : nullptr;
        LoadType* load = pickRandom((*site)->outputs);
        if (!source || !load) return OfferRoutine::Try::Failed;
        LoadingStation* dest = randomDestinationFor(*load);
        if (!dest || !pairAllowed(source, dest)) return OfferRoutine::Try::Failed;

        CargoHost& cargo = host<CargoHost>();
        std::vector<CargoHost::SetInfo> candidates;
        auto trailersFor = [&] {
            for (auto& s : cargo.catalogueSetsForLoad(*load))
                if (s.trailer) candidates.push_back(s);
        };
        // A company vehicle with its own list of loads is the sole candidate, and only if it
        // accepts this load; one with an empty list pulls a trailer, so the catalogue's trailers
        // are collected. Without a company vehicle, the set being driven must also have an empty
        // list. In the remaining cases no candidate is found and the try fails.
        if (auto company = TransportCompanyRegistry::instance ? TransportCompanyRegistry::instance->getCompanyVehicle() : std::nullopt) {
            if (!company->compatibleLoads.empty()) {
                if (company->acceptsLoad(*load)) candidates.push_back(*company);
            } else {
                trailersFor();
            }
        } else if (auto driven = cargo.liveDrivableSet(); driven && driven->compatibleLoads.empty()) {
            trailersFor();
        }
        CargoHost::SetInfo* vehicle = pickRandom(candidates);
        if (!vehicle) return OfferRoutine::Try::Failed;
        const bool companyVehicle = TransportCompanyRegistry::instance && TransportCompanyRegistry::instance->getCompanyVehicle();
        ContractPricing* pricing = ContractPricing::instance;
        if (!pricing) return OfferRoutine::Try::Failed;
        float fits = vehicle->maxBulk;
        try {
            // The tighter limit counts: with a maxBulk of 30 and a weight limit that allows 24 of
            // this load, 24 fits. bulkForWeight() can throw, and that costs only this try.
            fits = std::min(vehicle->maxBulk, pricing->bulkForWeight(*load, vehicle->maxWeight));
        } catch (const std::exception&) {
            return OfferRoutine::Try::Failed;
        }
        // The factor is 1.0 with a company vehicle and 1.2 without one.
        return priceOffer(*source, *dest, *load, level, *vehicle, companyVehicle ? 1.0f : 1.2f, fits, made);
    };
    return std::make_unique<OfferRoutine>(engine::Ref<CompanySite>(this), false, OfferRoutine::Settings{15, 3600}, tryOnce);
}
