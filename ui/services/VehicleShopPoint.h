#pragma once
#include <string>
#include <vector>

#include "career/MapPoint.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// A vehicle shop: walking into its area opens the showroom with the shop's vehicles; a bought
// vehicle comes out at `vehicleCenter`.
class VehicleShopPoint : public engine::Cloneable<VehicleShopPoint, MapPoint> {
public:
    const char* typeName() const override { return "VehicleShopPoint"; }
    static constexpr const char* triggerPath = "Areas/PlayerTrigger";

    // Catalogue ids of the vehicles on sale.
    std::vector<std::string> vehicles;
    engine::Ref<engine::Transform> vehicleCenter;
    engine::Ref<engine::Transform> playerAreaPos;
    engine::Ref<engine::GameObject> trigger;

    PointKind getKind() const override { return PointKind::Shop; }
    std::string displayName() const override;

    void start() override;
    void update() override;
};
