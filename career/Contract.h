#pragma once
#include <cstdint>
#include <string>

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
    // 0 for a completed contract, else the fine on the share not delivered.
    std::int32_t fineDue() const;
    bool isFullyDelivered() const;
    // Whether the game clock has passed the deadline (strictly).
    bool isExpired() const;

    // The contract's keys in the profile, each followed by the index (as decimal text), in the
    // order of the stored list.
    void saveToProfile(ProfileStore& profile, int index) const;
    // Reads the contract stored at the index; missing keys read their defaults. The result is
    // accepted and running.
    static Contract loadFromProfile(ProfileStore& profile, int index);
};
