#pragma once
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector3.h"

namespace engine {
class Transform;
}

// What a place on the map is; also the name of its map-button resource.
enum class PointKind : std::int32_t {
    None = 0,
    Travel = 1,
    FuelStation = 2,
    Garage = 3,
    Shop = 4,
    BusStation = 5,
    Company = 6,
    TransportCompany = 7,
};

std::string pointKindName(PointKind kind);

// A place the player can pick on the map (a company site, the transport-company depot, ...): its
// name, its kind, the positions the GPS leads to and where a vehicle is placed on arrival. Every
// live point is listed under its kind. Frame thread only.
class MapPoint : public engine::Cloneable<MapPoint> {
public:
    const char* typeName() const override { return "MapPoint"; }

    std::string showName;
    // Overrides the point's own kind when not None.
    PointKind icon = PointKind::None;
    std::vector<engine::Ref<engine::Transform>> GPSPos;
    engine::Ref<engine::Transform> vehiclePos;

    virtual PointKind getKind() const { return PointKind::None; }
    virtual std::string displayName() const { return ""; }
    // `icon` when set, else getKind().
    PointKind kind() const;

    // The live GPS positions, and their mean scene position (nothing without any).
    std::vector<engine::Transform*> gpsTransforms() const;
    std::optional<engine::Vector3> gpsCentre() const;

    // The live points of a kind.
    static std::vector<MapPoint*> pointsOf(PointKind kind);

    void awake() override;
    void onDestroy() override;

private:
    static std::map<PointKind, std::vector<MapPoint*>>& points();
    PointKind listedAs_ = PointKind::None;
    bool listed_ = false;
};
