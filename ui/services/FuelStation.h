#pragma once
#include <string>

#include "career/CompanySite.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// A fuel station: driving into its area opens the refuel dialog, once per entry.
class FuelStation : public engine::Cloneable<FuelStation, CompanySite> {
public:
    const char* typeName() const override { return "FuelStation"; }
    static constexpr const char* triggerPath = "Areas/FuelTrigger";

    // Money per litre.
    float price = 1.0f;
    // Where the area goes (the station itself when unset).
    engine::Ref<engine::Transform> areaPos;
    engine::Ref<engine::GameObject> trigger;

    PointKind getKind() const override { return PointKind::FuelStation; }
    std::string displayName() const override;

    void start() override;
    void update() override;
};

// A fuel station shown on the map that has no refuel area of its own.
class FuelStationPoint : public engine::Cloneable<FuelStationPoint, MapPoint> {
public:
    const char* typeName() const override { return "FuelStationPoint"; }
    PointKind getKind() const override { return PointKind::FuelStation; }
    std::string displayName() const override;
};
