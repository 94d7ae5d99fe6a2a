/*
 * Holds typed references and one flag, with no start, update or copy constructor of its own, so
 * its content is whatever was last written into its public fields.
 */
#pragma once
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
// Forward declarations are enough because the members name these types only inside Ref; code that
// reaches through a reference has to include the header of the type itself.
class BoxCollider;
class GameObject;
class Transform;
}  // namespace engine
class AntiRollBar;
class LightFlare;
class SimpleVehicleController;
class StateAnimatedDoor;
class StateGaugeNeedle;
class StateRotator;
class SteeringWheelVisual;
class SuspendedWheel;
class SuspensionLimits;
class VehicleUnit;
class WheelConfig;

// Names the parts of one vehicle model for the tools that set vehicles up (the template builder
// fills it). It has no behaviour of its own; nothing at run time depends on it.
class VehicleAssembly : public engine::Cloneable<VehicleAssembly> {
public:
    // A part that was not filled in leaves its reference empty, so readers test get() before use.
    // Copying is memberwise: a copy takes over each of these fields, private ones included.
    engine::Ref<VehicleUnit> vehicle;
    // This member shares its name with the namespace. Lookup of a name before :: ignores data
    // members, so engine::Ref still resolves in the lines below.
    engine::Ref<SimpleVehicleController> engine;
    engine::Ref<SuspendedWheel> wheelBase;
    engine::Ref<engine::GameObject> frontWheelBase, rearWheelBase;
    engine::Ref<engine::GameObject> lowLightBase, highLightBase, brakeLightBase, rearLightBase, leftArrowLightBase,
        rightArrowLightBase;
    engine::Ref<LightFlare> leftArrowLightLensFlareBase, rightArrowLightLensFlareBase, lowLightLensFlareBase,
        highLightLensFlareBase, brakeLightLensFlareBase, rearLightLensFlareBase;
    engine::Ref<SuspensionLimits> frontSuspensionConfig, rearSuspensionConfig;
    engine::Ref<WheelConfig> frontWheelConfig, rearWheelConfig;
    engine::Ref<AntiRollBar> frontAntiRollBarBase, rearAntiRollBarBase;
    engine::Ref<StateGaugeNeedle> fuelPointer, rpmPointer, speedPointer;
    engine::Ref<StateAnimatedDoor> windshieldLeft, windshieldRight;
    engine::Ref<SteeringWheelVisual> steeringWheel;
    engine::Ref<StateRotator> keyArrow, keyHandBrake;
    // The traffic obstacle volume.
    engine::Ref<engine::GameObject> aiObject;
    engine::Ref<engine::BoxCollider> aiBlock, bounds;
    engine::Ref<engine::GameObject> exitButton, sitButton, exitPoint, head, cabin;
    engine::Ref<engine::Transform> centerOfMass, overtunnedCenterOfMass, wheels, mirrorLeft, mirrorRight;
    engine::Ref<engine::GameObject> body, bases;
    bool isAcessories = false;

    const char* typeName() const override { return "VehicleAssembly"; }

private:
    std::vector<engine::Ref<engine::GameObject>> objects_;
    std::map<int, engine::Ref<AntiRollBar>> antiRollBars_;
};
