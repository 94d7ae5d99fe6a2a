/*
 * Works out the terms, payment, vehicle and stored form of a cargo job. The factory fixes price,
 * deadline, fine and experience once, from the base price, amount and distance; the rest is
 * derived on demand from the delivered share, so the payment follows whatever was delivered by
 * then. A vehicle is held as a fleet index plus a catalogue id and looked up afresh at each use.
 * Because payOut reads the status through fineDue, the status must be set before the payout.
 * Saving and loading build the same keys from prefix, name and index.
 */
#include "career/Contract.h"

#include <algorithm>
#include <cstdint>

#include "career/CareerHost.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "career/TransportCompany.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/runtime/GameUtils.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/math/Random.h"

using engine::Mathf;

std::string contractStatusName(ContractStatus status) {
    switch (status) {
        case ContractStatus::Running: return "Running";
        case ContractStatus::Completed: return "Completed";
        case ContractStatus::GiveUp: return "GiveUp";
        case ContractStatus::Expired: return "Expired";
    }
    // A number outside the enumeration, as a stored status may hold, gives its decimal text
    // instead of a name.
    return std::to_string(static_cast<std::int32_t>(status));
}

// Not capped at 1: 12.5 delivered of 10 gives 1.25, so a price of 1000 then earns 1250.
float Contract::progress() const { return delivered / totalAmount; }

// The guarded floors also keep a damaged record (no total amount) from an undefined conversion.
std::int32_t Contract::earnings() const { return Mathf::floorToInt(progress() * static_cast<float>(price)); }

// Takes only the delivered share of xp; the bonus for manual work is added whole in totalXp,
// however little was delivered.
std::int32_t Contract::earnedXp() const { return Mathf::floorToInt(progress() * static_cast<float>(xp)); }

std::int32_t Contract::totalXp() const { return earnedXp() + xpBonus; }

std::int32_t Contract::fineDue() const {
    // Completed waives the fine whatever the amounts say. For the other statuses the missing share
    // counts: a quarter delivered with a fine of 400 owes 300.
    if (status == ContractStatus::Completed) return 0;
    // More delivered than ordered owes nothing, but never earns the fine back.
    float undelivered = std::max(0.0f, 1.0f - progress());
    return std::max(0, Mathf::floorToInt(undelivered * static_cast<float>(fine)));
}

// Compares the amounts directly instead of using progress(), so a record with a total of 0 counts
// as delivered rather than depending on a division by zero.
bool Contract::isFullyDelivered() const { return delivered >= totalAmount; }

bool Contract::isExpired() const { return host<CareerHost>().currentTime() > static_cast<double>(expiresTime); }

std::shared_ptr<Contract> Contract::createJob(LoadType load, const PlaceRef& start, const PlaceRef& end,
                                              const std::optional<CargoHost::SetInfo>& vehicle, float basePrice,
                                              float amount, float distance) {
    return createJobWithBonus(engine::Random::range(0.0f, 0.2f), load, start, end, vehicle, basePrice, amount, distance);
}

std::shared_ptr<Contract> Contract::createJobWithBonus(float r, LoadType load, const PlaceRef& start, const PlaceRef& end,
                                                       const std::optional<CargoHost::SetInfo>& vehicle,
                                                       float basePrice, float amount, float distance) {
    // Without a manager the two factors fall back to the defaults its header gives them, so offers
    // can be made before it exists.
    ContractManager* manager = ContractManager::instance;
    const float distanceToTime = manager ? manager->distanceToTime : 0.2f;
    const float fineFactor = manager ? manager->fineFactor : 0.2f;
    auto c = std::make_shared<Contract>();
    c->uid = GameUtils::newUid();
    // With r = 0.125 and a base price of 1000 the price is 1125. The fine and experience below
    // leave r out: at a fineFactor of 0.2 the fine is 200.
    c->price = Mathf::floorToInt((1.0f + r) * basePrice);
    c->load = load;
    c->start = start;
    c->end = end;
    const double now = host<CareerHost>().currentTime();
    c->startTime = static_cast<float>(now);
    // One travel is assumed when there is no pricing or when it throws for a load type without an
    // entry; the offer is still made, with a deadline for a single trip.
    int travels = 1;
    if (ContractPricing* pricing = ContractPricing::instance) {
        try {
            travels = pricing->travelCount(load, amount);
        } catch (const std::exception& e) {
            engine::Log::error("No travel count for ", loadTypeName(load), ": ", e.what());
        }
    }
    // A higher bonus leaves less time. With r = 0.125, 0.2 hours per distance unit, a distance of
    // 100 and 2 travels, the deadline is 1.075 * 0.2 * 100 * 2 = 43 hours from now. The sum is
    // done in double and narrowed only for storage.
    c->expiresTime = static_cast<float>(now + (1.2 - r) * distanceToTime * distance * travels);
    c->totalAmount = amount;
    c->remaining = amount;
    c->fine = Mathf::floorToInt(fineFactor * basePrice);
    c->distance = distance;
    c->setVehicle(vehicle);
    c->xp = ExperienceLevels::instance ? ExperienceLevels::instance->xpFromValue(basePrice)
                                       : Mathf::floorToInt(basePrice / 100.0f);
    c->requiredLevel = 0;
    return c;
}

std::optional<CargoHost::SetInfo> Contract::getVehicle() const {
    CargoHost& cargo = host<CargoHost>();
    // The owned set goes first because it is the one actually in use. If the index no longer finds
    // a set, the catalogue id still can, and the result then describes a set that is not out.
    if (vehicleIndex >= 0)
        if (auto owned = cargo.ownedSet(vehicleIndex)) return owned;
    if (!vehicleId.empty()) return cargo.catalogueSet(vehicleId);
    return std::nullopt;
}

void Contract::setVehicle(const std::optional<CargoHost::SetInfo>& set) {
    // Both fields change together, so clearing the vehicle leaves no old id for getVehicle to fall
    // back on.
    vehicleIndex = set ? set->ownIndex : -1;
    vehicleId = set ? set->id : std::string();
}

std::optional<CargoHost::SetInfo> Contract::spawnVehicle() {
    auto set = getVehicle();
    // An own index of -1 marks a set known only from the catalogue. A set already in the fleet is
    // skipped, so a second call does not bring out another trailer.
    if (set && set->ownIndex == -1) {
        if (TransportCompanyRegistry* registry = TransportCompanyRegistry::instance) setVehicle(registry->spawnDepotTrailer(*set));
        if (ProfileManager* pm = ProfileManager::instance) pm->save(false);
    }
    // Looks the set up again, since setVehicle may have replaced the index and id above.
    return getVehicle();
}

void Contract::releaseVehicle() {
    auto set = getVehicle();
    // A set still in the catalogue was never brought out, so there is nothing to remove from the
    // fleet.
    if (set && set->ownIndex != -1) {
        TransportCompanyRegistry* registry = TransportCompanyRegistry::instance;
        auto company = registry ? registry->getCompanyVehicle() : std::nullopt;
        // Sets are compared by fleet index, not by id, because the company's vehicle and a lent
        // one may share a catalogue id.
        if (!company || company->ownIndex != set->ownIndex) {
            if (registry) registry->removeSet(*set);
            else host<CargoHost>().removeOwnedSet(set->ownIndex);
        }
    }
    if (ProfileManager* pm = ProfileManager::instance) pm->save(false);
    setVehicle(std::nullopt);
}

int Contract::vehicleAvailability() const {
    // A vehicle that comes with the contract settles the question, even if it still has to be
    // fetched from the depot.
    if (hasVehicle()) return 0;
    CargoHost& cargo = host<CargoHost>();
    std::vector<int> suitable = cargo.ownIndicesForLoad(load);
    // This check comes before the search for live sets, to tell a player who owns nothing suitable
    // (2) from one who only has to take a vehicle out (1).
    if (suitable.empty()) return 2;
    std::vector<int> live = cargo.liveOwnIndices();
    for (int i : suitable)
        if (std::find(live.begin(), live.end(), i) != live.end()) return 0;
    return 1;
}

PlaceRef Contract::getGpsTarget() const {
    TransportCompanyDepot* depot = TransportCompanyDepot::instance;
    CargoHost& cargo = host<CargoHost>();
    if (!depot || !cargo.hasLiveDrivable()) return {};
    auto vehicle = getVehicle();
    // From here the order decides the target. Once all is delivered, the only trip left is taking
    // a lent set back to the depot; without one there is nowhere to go.
    if (isFullyDelivered()) return vehicle ? depot->placeRef() : PlaceRef{};
    // Cargo for this contract already on board goes to the unloading station first, even if more
    // is waiting at the start.
    if (cargo.drivenLoadFor(*this) > 0.0f) return end;
    // With no lent set, or with one already in the fleet, loading can begin. Otherwise the set
    // must first be collected at the depot, which is the last case.
    if (!vehicle || vehicle->ownIndex != -1) return start;
    return depot->placeRef();
}

void Contract::payOut() const {
    // The total can be negative: an eighth delivered at a price of 1000 and a fine of 200 gives
    // 125 - 175 = -50, and that is handed on as it is.
    const std::int32_t total = earnings() - fineDue();
    if (MoneyRegistry* money = MoneyRegistry::instance) {
        // A currency failure is logged and not passed on, so the experience and the save below
        // still happen.
        try {
            money->getMoney(MoneyType::Money).earn(total);
        } catch (const std::exception& e) {
            engine::Log::error("Contract ", uid, " cannot be paid: ", e.what());
        }
    } else {
        engine::Log::error("Contract ", uid, " cannot be paid: no currencies");
    }
    if (ExperienceLevels* levels = ExperienceLevels::instance)
        levels->addXp(static_cast<std::int64_t>(levels->getXp()) + earnedXp() + xpBonus);
    if (ProfileManager* pm = ProfileManager::instance) pm->save(true);
}

// With the prefix "Result" and index 2 the uid goes under "ResultContractUID2". Each key must
// match the one in loadFromProfile, or the field silently reads its default. The status is not
// written here; the manager stores it for ended contracts.
void Contract::saveToProfile(ProfileStore& p, int index, const std::string& prefix) const {
    std::string i = std::to_string(index);
    p.setString(prefix + "ContractUID" + i, uid);
    p.setInt(prefix + "ContractPrice" + i, price);
    p.setInt(prefix + "ContractXP" + i, xp);
    p.setInt(prefix + "ContractXPBonus" + i, xpBonus);
    p.setInt(prefix + "ContractLoad" + i, static_cast<std::int32_t>(load));
    p.setFloat(prefix + "ContractTotalQuant" + i, totalAmount);
    p.setFloat(prefix + "ContractQuant" + i, remaining);
    p.setFloat(prefix + "ContractDelivered" + i, delivered);
    p.setFloat(prefix + "ContractStartDate" + i, startTime);
    p.setFloat(prefix + "ContractExpiresDate" + i, expiresTime);
    p.setString(prefix + "ContractStart" + i, start.objectId);
    p.setString(prefix + "ContractStartChild" + i, start.childId);
    p.setString(prefix + "ContractEnd" + i, end.objectId);
    p.setString(prefix + "ContractEndChild" + i, end.childId);
    p.setString(prefix + "ContractTrailer" + i, vehicleId);
    p.setInt(prefix + "ContractTrailerIndex" + i, vehicleIndex);
    p.setFloat(prefix + "ContractDistance" + i, distance);
    p.setInt(prefix + "ContractFine" + i, fine);
    p.setBool(prefix + "ContractMoreTimeUsed" + i, moreTimeUsed);
}

Contract Contract::loadFromProfile(ProfileStore& p, int index, const std::string& prefix) {
    std::string i = std::to_string(index);
    Contract c;
    c.accepted = true;
    c.uid = p.getString(prefix + "ContractUID" + i, "");
    c.price = p.getInt(prefix + "ContractPrice" + i, 0);
    c.xp = p.getInt(prefix + "ContractXP" + i, 0);
    c.xpBonus = p.getInt(prefix + "ContractXPBonus" + i, 0);
    // A number outside the enumeration is kept as it is; the pricing then finds no entry for it.
    c.load = static_cast<LoadType>(p.getInt(prefix + "ContractLoad" + i, 0));
    c.totalAmount = p.getFloat(prefix + "ContractTotalQuant" + i, 0.0f);
    c.remaining = p.getFloat(prefix + "ContractQuant" + i, 0.0f);
    c.delivered = p.getFloat(prefix + "ContractDelivered" + i, 0.0f);
    c.startTime = p.getFloat(prefix + "ContractStartDate" + i, 0.0f);
    c.expiresTime = p.getFloat(prefix + "ContractExpiresDate" + i, 0.0f);
    c.start.objectId = p.getString(prefix + "ContractStart" + i, "");
    c.start.childId = p.getString(prefix + "ContractStartChild" + i, "");
    c.end.objectId = p.getString(prefix + "ContractEnd" + i, "");
    c.end.childId = p.getString(prefix + "ContractEndChild" + i, "");
    c.vehicleId = p.getString(prefix + "ContractTrailer" + i, "");
    // The default is -1 because 0 is a valid fleet index and would attach an owned set to a
    // contract without one.
    c.vehicleIndex = p.getInt(prefix + "ContractTrailerIndex" + i, -1);
    c.distance = p.getFloat(prefix + "ContractDistance" + i, 0.0f);
    c.fine = p.getInt(prefix + "ContractFine" + i, 0);
    c.moreTimeUsed = p.getBool(prefix + "ContractMoreTimeUsed" + i, false);
    return c;
}
