#include "career/Contract.h"

#include "core/persistence/ProfileStore.h"
#include "engine/math/Mathf.h"
#include "career/CareerHost.h"
#include "core/runtime/HostRegistry.h"

using engine::Mathf;

std::string contractStatusName(ContractStatus status) {
    switch (status) {
        case ContractStatus::Running: return "Running";
        case ContractStatus::Completed: return "Completed";
        case ContractStatus::GiveUp: return "GiveUp";
        case ContractStatus::Expired: return "Expired";
    }
    return std::to_string(static_cast<std::int32_t>(status));
}

float Contract::progress() const { return delivered / totalAmount; }

// The guarded floors also keep a damaged record (no total amount) from an undefined conversion.
std::int32_t Contract::earnings() const { return Mathf::floorToInt(progress() * static_cast<float>(price)); }

std::int32_t Contract::earnedXp() const { return Mathf::floorToInt(progress() * static_cast<float>(xp)); }

std::int32_t Contract::totalXp() const { return earnedXp() + xpBonus; }

std::int32_t Contract::fineDue() const {
    if (status == ContractStatus::Completed) return 0;
    return Mathf::floorToInt((1.0f - progress()) * static_cast<float>(fine));
}

bool Contract::isFullyDelivered() const { return delivered >= totalAmount; }

bool Contract::isExpired() const { return host<CareerHost>().currentTime() > static_cast<double>(expiresTime); }

void Contract::saveToProfile(ProfileStore& p, int index) const {
    std::string i = std::to_string(index);
    p.setString("ContractUID" + i, uid);
    p.setInt("ContractPrice" + i, price);
    p.setInt("ContractXP" + i, xp);
    p.setInt("ContractXPBonus" + i, xpBonus);
    p.setInt("ContractLoad" + i, static_cast<std::int32_t>(load));
    p.setFloat("ContractTotalQuant" + i, totalAmount);
    p.setFloat("ContractQuant" + i, remaining);
    p.setFloat("ContractDelivered" + i, delivered);
    p.setFloat("ContractStartDate" + i, startTime);
    p.setFloat("ContractExpiresDate" + i, expiresTime);
    p.setString("ContractStart" + i, start.objectId);
    p.setString("ContractStartChild" + i, start.childId);
    p.setString("ContractEnd" + i, end.objectId);
    p.setString("ContractEndChild" + i, end.childId);
    p.setString("ContractTrailer" + i, vehicleId);
    p.setInt("ContractTrailerIndex" + i, vehicleIndex);
    p.setFloat("ContractDistance" + i, distance);
    p.setInt("ContractFine" + i, fine);
    p.setBool("ContractMoreTimeUsed" + i, moreTimeUsed);
}

Contract Contract::loadFromProfile(ProfileStore& p, int index) {
    std::string i = std::to_string(index);
    Contract c;
    c.accepted = true;
    c.uid = p.getString("ContractUID" + i, "");
    c.price = p.getInt("ContractPrice" + i, 0);
    c.xp = p.getInt("ContractXP" + i, 0);
    c.xpBonus = p.getInt("ContractXPBonus" + i, 0);
    // A number outside the enumeration is kept as it is; the pricing then finds no entry for it.
    c.load = static_cast<LoadType>(p.getInt("ContractLoad" + i, 0));
    c.totalAmount = p.getFloat("ContractTotalQuant" + i, 0.0f);
    c.remaining = p.getFloat("ContractQuant" + i, 0.0f);
    c.delivered = p.getFloat("ContractDelivered" + i, 0.0f);
    c.startTime = p.getFloat("ContractStartDate" + i, 0.0f);
    c.expiresTime = p.getFloat("ContractExpiresDate" + i, 0.0f);
    c.start.objectId = p.getString("ContractStart" + i, "");
    c.start.childId = p.getString("ContractStartChild" + i, "");
    c.end.objectId = p.getString("ContractEnd" + i, "");
    c.end.childId = p.getString("ContractEndChild" + i, "");
    c.vehicleId = p.getString("ContractTrailer" + i, "");
    c.vehicleIndex = p.getInt("ContractTrailerIndex" + i, -1);
    c.distance = p.getFloat("ContractDistance" + i, 0.0f);
    c.fine = p.getInt("ContractFine" + i, 0);
    c.moreTimeUsed = p.getBool("ContractMoreTimeUsed" + i, false);
    return c;
}
