/*
 * Keeps a shared list of map points by kind and works out where the GPS should lead for each.
 * awake() enters a point and onDestroy() takes it out, so the raw pointers in the lists rely on
 * both running.
 */
#include "career/MapPoint.h"

#include <algorithm>

#include "engine/core/Transform.h"

std::string pointKindName(PointKind kind) {
    switch (kind) {
        case PointKind::None: return "None";
        case PointKind::Travel: return "Travel";
        case PointKind::FuelStation: return "FuelStation";
        case PointKind::Garage: return "Garage";
        case PointKind::Shop: return "Shop";
        case PointKind::BusStation: return "BusStation";
        case PointKind::Company: return "Company";
        case PointKind::TransportCompany: return "TransportCompany";
    }
    return std::to_string(static_cast<std::int32_t>(kind));
}

PointKind MapPoint::kind() const { return icon != PointKind::None ? icon : getKind(); }

std::vector<engine::Transform*> MapPoint::gpsTransforms() const {
    std::vector<engine::Transform*> out;
    for (const auto& t : GPSPos)
        if (t) out.push_back(t.get());
    return out;
}

std::optional<engine::Vector3> MapPoint::gpsCentre() const {
    auto ts = gpsTransforms();
    if (ts.empty()) return std::nullopt;
    engine::Vector3 sum = engine::Vector3::zero();
    for (engine::Transform* t : ts) sum = sum + t->position();
    return sum / static_cast<float>(ts.size());
}

std::map<PointKind, std::vector<MapPoint*>>& MapPoint::points() {
    static std::map<PointKind, std::vector<MapPoint*>> all;
    return all;
}

std::vector<MapPoint*> MapPoint::pointsOf(PointKind kind) {
    // Uses find so that asking for an unused kind adds no empty list. The caller gets a copy,
    // which later changes to the registry do not alter.
    auto it = points().find(kind);
    return it == points().end() ? std::vector<MapPoint*>{} : it->second;
}

void MapPoint::awake() {
    // The kind is remembered because icon may change later; onDestroy() must search the list the
    // point was put in.
    listedAs_ = kind();
    listed_ = true;
    points()[listedAs_].push_back(this);
}

void MapPoint::onDestroy() {
    if (!listed_) return;
    auto& list = points()[listedAs_];
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    listed_ = false;
}
