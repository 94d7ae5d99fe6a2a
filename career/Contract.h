#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "career/CargoHost.h"
#include "career/LoadType.h"
#include "career/PlaceRef.h"

class ProfileStore;

// How a contract ended. Stored as a 32-bit integer; the names are those of analytics events.
enum class ContractStatus : std::int32_t { Running = 0, Completed = 1, GiveUp = 2, Expired = 3 };

std::string contractStatusName(ContractStatus status);

// One cargo job: carry an amount of one load type from a loading to an unloading station before a
// deadline, for money and experience. A plain record, owned by whoever lists it (a site's offers,
// then the contract manager); vehicle units refer to it by uid. Amounts are in the load type's
// units, times in game-clock hours.
struct Contract {
    std::string uid;
    // Money and experience for a full delivery.
    std::int32_t price = 0;
    std::int32_t xp = 0;
    // Experience earned by loading and unloading by hand.
    std::int32_t xpBonus = 0;
    // Player level needed to accept; not stored.
    std::int32_t requiredLevel = 0;
    LoadType load = LoadType::None;
    float totalAmount = 0.0f;
    // Game-clock hours when it was made and of its deadline.
    float startTime = 0.0f;
    float expiresTime = 0.0f;
    // Fine for a contract of which nothing was delivered.
    std::int32_t fine = 0;
    // Own index in the owned fleet of the vehicle set that comes with the contract (-1 none), and
    // that set's catalogue id (empty none).
    std::int32_t vehicleIndex = -1;
    std::string vehicleId;
    PlaceRef start;
    PlaceRef end;
    float delivered = 0.0f;
    // Amount not yet loaded onto a vehicle.
    float remaining = 0.0f;
    // Not stored: every stored contract was accepted.
    bool accepted = false;
    float distance = 0.0f;
    // The deadline was extended once by a rewarded video.
    bool moreTimeUsed = false;
    // Not stored: the level check is waived after a rewarded video.
    bool levelUnlocked = false;
    // Not stored: set when the contract ends.
    ContractStatus status = ContractStatus::Running;

    // Derived values; floors are taken on the float product.
    float progress() const;
    std::int32_t earnings() const;
    std::int32_t earnedXp() const;
    std::int32_t totalXp() const;
    // 0 for a completed contract, else the fine on the share not delivered (never below 0, so an
    // over-delivery cannot turn the fine into a bonus).
    std::int32_t fineDue() const;
    bool isFullyDelivered() const;
    // Whether the game clock has passed the deadline (strictly).
    bool isExpired() const;

    // A new offer: a reward bonus r drawn uniformly from [0, 0.2] raises the price and shortens the
    // deadline; the fine and the experience follow the base price alone. `vehicle` comes with it.
    static std::shared_ptr<Contract> createJob(LoadType load, const PlaceRef& start, const PlaceRef& end,
                                               const std::optional<CargoHost::SetInfo>& vehicle, float basePrice,
                                               float amount, float distance);
    // The same with the bonus given.
    static std::shared_ptr<Contract> createJobWithBonus(float bonus, LoadType load, const PlaceRef& start,
                                                        const PlaceRef& end,
                                                        const std::optional<CargoHost::SetInfo>& vehicle,
                                                        float basePrice, float amount, float distance);

    // The vehicle set that comes with the contract: the owned set at vehicleIndex, else the
    // catalogue set named vehicleId, else none.
    std::optional<CargoHost::SetInfo> getVehicle() const;
    bool hasVehicle() const { return getVehicle().has_value(); }
    void setVehicle(const std::optional<CargoHost::SetInfo>& set);
    // A depot trailer still in the catalogue is brought out at the depot and becomes the vehicle.
    std::optional<CargoHost::SetInfo> spawnVehicle();
    // A lent set leaves the owned fleet (never the company's own vehicle); the vehicle becomes none.
    void releaseVehicle();
    // 0 a suitable vehicle is at hand (or the contract brings one), 1 suitable vehicles are all put
    // away, 2 the player owns none.
    int vehicleAvailability() const;
    // Where the GPS should lead now; an empty place for none.
    PlaceRef getGpsTarget() const;
    // Pays earnings less the fine due and the experience, then saves the profile with upload.
    void payOut() const;

    // The contract's keys in the profile, each followed by the index (as decimal text), in the
    // order of the stored list; `prefix` goes in front of every key (kept results use one).
    void saveToProfile(ProfileStore& profile, int index, const std::string& prefix = {}) const;
    // Reads the contract stored at the index; missing keys read their defaults. The result is
    // accepted and running.
    static Contract loadFromProfile(ProfileStore& profile, int index, const std::string& prefix = {});
};
