/*
 * Draws up transport offers between loading stations and hands them out step by step. A site
 * enters the shared type registries on waking and must leave them when destroyed, since they hold
 * bare pointers. A request for offers either replays the stored ones or empties the store and
 * starts a new generation. In a generation the routine calls back into the site, which draws two
 * stations and a load and prices the trip; the routine then adds the contract to the site's store.
 */
#include "career/CompanySite.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "career/CareerText.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/ExperienceLevels.h"
#include "career/LoadingStation.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/input/Input.h"

// ---- routine ----------------------------------------------------------------------------------------

OfferRoutine::OfferRoutine(engine::Ref<CompanySite> site, bool replay, Settings settings,
                           std::function<Try(std::shared_ptr<Contract>&)> tryOnce)
    : site_(std::move(site)), replay_(replay), settings_(settings), tryOnce_(std::move(tryOnce)) {}

// Looked up afresh through the reference each time, because the site may be destroyed or its
// offers replaced between steps.
std::vector<std::shared_ptr<Contract>>* OfferRoutine::store() const {
    CompanySite* s = site_.get();
    return s && s->offers ? &*s->offers : nullptr;
}

// Failed tries repeat within the same call, while Nothing ends the step but still uses up a try.
// The try count runs over the whole routine: with 3600 allowed and every try failing, the first
// call uses them all and ends.
OfferRoutine::Step OfferRoutine::next() {
    current_.reset();
    std::vector<std::shared_ptr<Contract>>* offers = store();
    if (!offers) return Step::End;  // the site is gone, or never made offers
    if (replay_) {
        // An index stays usable when the store is emptied or refilled between steps; an iterator
        // would not.
        if (replayIndex_ >= offers->size()) return Step::End;
        current_ = (*offers)[replayIndex_++];
        return Step::Offer;
    }
    // An offer is counted only when the next step is asked for, so with a limit of 10 the step
    // after the tenth offer ends the routine.
    if (countLast_) {
        ++generated_;
        countLast_ = false;
    }
    while (generated_ < settings_.maxOffers && tries_ < settings_.maxTries) {
        std::shared_ptr<Contract> made;
        Try t = tryOnce_(made);
        ++tries_;
        if (t == Try::Failed) continue;
        if (t == Try::Nothing) return Step::Nothing;
        // The site may have gone inside the try.
        if (!(offers = store())) return Step::End;
        // The store and the caller share one contract object, so a later replay yields that same
        // object.
        offers->push_back(made);
        current_ = std::move(made);
        countLast_ = true;
        return Step::Offer;
    }
    return Step::End;
}

// ---- site -------------------------------------------------------------------------------------------

double CompanySite::now() {
    if (realClock) return realClock();
    using namespace std::chrono;
    // The steady clock does not follow changes of the system time. Its starting point is
    // arbitrary, so only differences between two readings mean anything.
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

std::string CompanySite::displayName() const { return Localization::translate(showName); }

std::map<LoadType, std::vector<CompanySite*>>& CompanySite::byInput() {
    static std::map<LoadType, std::vector<CompanySite*>> sites;
    return sites;
}

std::map<LoadType, std::vector<CompanySite*>>& CompanySite::byOutput() {
    static std::map<LoadType, std::vector<CompanySite*>> sites;
    return sites;
}

std::vector<CompanySite*> CompanySite::sitesWithInput(LoadType type) {
    auto it = byInput().find(type);
    // Uses find because operator[] would add an empty list for an unknown type.
    return it == byInput().end() ? std::vector<CompanySite*>{} : it->second;
}

std::vector<CompanySite*> CompanySite::sitesWithOutput(LoadType type) {
    auto it = byOutput().find(type);
    return it == byOutput().end() ? std::vector<CompanySite*>{} : it->second;
}

void CompanySite::awake() {
    MapPoint::awake();
    // A type listed twice enters the site twice, which doubles its chance in a random draw;
    // onDestroy removes both entries.
    for (LoadType t : inputs) byInput()[t].push_back(this);
    for (LoadType t : outputs) byOutput()[t].push_back(this);
    registered_ = true;
    // Emptied first, so the list holds just the stations found below, whatever it held before.
    destinations.clear();
    for (LoadingStation* s : gameObject()->getComponentsInChildren<LoadingStation>(true)) destinations.emplace_back(s);
}

void CompanySite::onDestroy() {
    // A site of an unloaded scene must never be offered again.
    if (registered_) {
        for (auto* registry : {&byInput(), &byOutput()})
            for (auto& [type, list] : *registry) list.erase(std::remove(list.begin(), list.end(), this), list.end());
        registered_ = false;
    }
    MapPoint::onDestroy();
}

void CompanySite::update() {
    // A last level of -1 differs from a player level of 0 or more, so the next request generates
    // anew even within the minute.
    if (host<AppHost>().developerMode() && engine::Input::getKey(engine::KeyCode::F5)) lastLevel = -1;
}

int CompanySite::playerLevel() { return ExperienceLevels::instance ? ExperienceLevels::instance->getLevel() : 0; }

bool CompanySite::pairAllowed(LoadingStation* source, LoadingStation* dest) const {
    const PlaceRef a = source->stationRef(), b = dest->stationRef();
    if (a.objectId == b.objectId) return false;
    // Pairs are kept as pairs of names, so "1" + "23" and "12" + "3" stay apart.
    for (const auto& [from, to] : usedPairs_)
        if ((from == a.objectId && to == b.objectId) || (from == b.objectId && to == a.objectId)) return false;
    if (ContractManager* m = ContractManager::instance; m && m->contracts)
        for (const auto& c : *m->contracts)
            if (c->start == b) return false;
    return true;
}

void CompanySite::rememberPair(LoadingStation* source, LoadingStation* dest) {
    usedPairs_.emplace_back(source->stationRef().objectId, dest->stationRef().objectId);
}

// The site is drawn first and then its station, so stations are not equally likely: with two sites
// of one and four stations, the single one has a chance of 1/2, the others 1/8 each. A drawn site
// without stations gives null, which the caller counts as a failed try.
LoadingStation* CompanySite::randomDestinationFor(LoadType load) {
    // The copy must outlive the pick, because pickRandom returns a pointer into the list.
    std::vector<CompanySite*> targets = sitesWithInput(load);
    CompanySite** target = pickRandom(targets);
    if (!target) return nullptr;
    engine::Ref<LoadingStation>* dest = pickRandom((*target)->destinations);
    return dest ? dest->get() : nullptr;
}

std::unique_ptr<OfferRoutine> CompanySite::offerContracts() { return generateContracts(); }

std::unique_ptr<OfferRoutine> CompanySite::replayUnless(bool regenerate, int level) {
    // A replay reads only the store, so it needs no settings and no try function.
    if (!regenerate) return std::make_unique<OfferRoutine>(engine::Ref<CompanySite>(this), true, OfferRoutine::Settings{}, nullptr);
    lastLevel = level;
    lastGenerationTime = now();
    // Also creates the store on the first generation; without it the routine would end at its
    // first step.
    offers.emplace();
    usedPairs_.clear();
    return nullptr;
}

OfferRoutine::Try CompanySite::priceOffer(LoadingStation& source, LoadingStation& dest, LoadType load, int level,
                                          const std::optional<CargoHost::SetInfo>& vehicle, float priceFactor,
                                          std::optional<float> maxAmount, std::shared_ptr<Contract>& made) {
    std::optional<float> distance;
    source.routeDistance(dest, [&distance](float d) { distance = d; });
    if (!distance) return OfferRoutine::Try::Nothing;  // comes later (never with the estimate)
    ContractPricing* pricing = ContractPricing::instance;
    if (!pricing) return OfferRoutine::Try::Failed;
    try {
        float amount = pricing->randomAmountForLevel(load, level, *distance);
        // Capped before the fullness test and the price, so both work with the amount that is
        // really carried.
        if (maxAmount) amount = std::clamp(amount, 0.0f, *maxAmount);
        if (*distance < 25.0f || !pricing->lastTravelFullEnough(load, amount)) return OfferRoutine::Try::Nothing;
        float price = pricing->contractPrice(load, amount, *distance) * priceFactor;
        made = Contract::createJob(load, source.stationRef(), dest.stationRef(), vehicle, price, amount, *distance);
    } catch (const std::exception& e) {
        engine::Log::error("No offer of ", loadTypeName(load), ": ", e.what());
        return OfferRoutine::Try::Failed;
    }
    // Reached only once a contract exists, so a try that gave none leaves its pair free for
    // another draw.
    rememberPair(&source, &dest);
    return OfferRoutine::Try::Offer;
}

std::unique_ptr<OfferRoutine> CompanySite::generateContracts() {
    const int level = playerLevel();
    // Offers 59 seconds old are replayed and offers 61 seconds old are stale. A changed level
    // starts a new generation whatever their age, even for a site without stations.
    const bool stale = !offers || now() - lastGenerationTime > 60.0;
    // Has to run before the new routine is built, since it empties the store and the used pairs
    // that the tries fill.
    if (auto replay = replayUnless((!destinations.empty() && stale) || level != lastLevel, level)) return replay;
    // Captures the bare site pointer; next() calls this only after its reference has found the
    // site. The level is fixed here, so all tries of one generation use the same one.
    auto tryOnce = [this, level](std::shared_ptr<Contract>& made) {
        engine::Ref<LoadingStation>* sourceRef = pickRandom(destinations);
        LoadingStation* source = sourceRef ? sourceRef->get() : nullptr;
        if (!source) return OfferRoutine::Try::Failed;
        LoadType* load = pickRandom(outputs);
        if (!load) return OfferRoutine::Try::Failed;
        LoadingStation* dest = randomDestinationFor(*load);
        if (!dest || !pairAllowed(source, dest)) return OfferRoutine::Try::Failed;
        // The factor raises the contract price by 40 percent: 1000 becomes 1400. No vehicle and no
        // amount limit are set.
        return priceOffer(*source, *dest, *load, level, std::nullopt, 1.4f, std::nullopt, made);
    };
    return std::make_unique<OfferRoutine>(engine::Ref<CompanySite>(this), false, OfferRoutine::Settings{10, 3600}, tryOnce);
}
