#pragma once
#include "vehicles/unit/SuspendedWheel.h"

namespace engine {
class ForceWheel;
class Transform;
}  // namespace engine

// A wheel driven by the wheel-physics package's force wheel instead of the engine's collider; it
// can be the outer tyre of a twin (`mirrorWheel`): no grip of its own, and it shows its partner's spin.
class VehicleWheel : public engine::Cloneable<VehicleWheel, SuspendedWheel> {
public:
    // The package's wheels see these layers as never being ground: other wheels and cab interiors.
    // The world's ground ("Default") must stay in the scan.
    static int32_t groundScanIgnoredLayers();
    // The package's friction curves: a force coefficient of this much gives the tyre's full grip.
    static constexpr float packageGripScale = 0.15f;

    // The wheel whose spin this one copies (twin tyre), or none.
    engine::Ref<VehicleWheel> mirrorWheel;
    engine::Ref<engine::ForceWheel> physicsWheel;

    VehicleWheel() = default;
    VehicleWheel(const VehicleWheel& other);
    const char* typeName() const override { return "VehicleWheel"; }

    bool isGrounded() const override;
    void fixedUpdate() override;
    void start() override;
    void update() override {}
    void lateUpdate() override;
    void onDisable() override;

    // The pivot the package moves and spins (the visible wheel hangs under it).
    engine::Transform* visualPivot() const { return pivot_.get(); }

private:
    engine::Ref<engine::Transform> pivot_;
};
