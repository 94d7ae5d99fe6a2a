#pragma once
#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class Projector;
struct RaycastHit;
}  // namespace engine
class DecalMod;
struct ModDecalInfo;

// One decal on a vehicle: a projector drawing the picture onto the surface, with a drag and a rotate
// handle. Lives on the instantiated "Mod/Decal" resource, parented to the part it lies on.
class PlacedDecal : public engine::Cloneable<PlacedDecal> {
public:
    engine::Ref<engine::GameObject> dragButton;
    engine::Ref<engine::GameObject> rotateButton;
    engine::Ref<engine::Projector> projector;
    engine::Ref<DecalMod> mod;
    // Projector size at decal size 1: the picture's width in pixels / 512.
    float baseSize = 1.0f;
    engine::Vector3 dragStart;
    engine::Quaternion startRotation;

    static constexpr float kRayLength = 999.0f;

    const char* typeName() const override { return "PlacedDecal"; }

    // The catalogue entry shown, or null.
    ModDecalInfo* info() const;
    const std::string& infoId() const { return infoId_; }

    void bindDecal(DecalMod* m, ModDecalInfo* entry);
    void setDecalSize(float s);
    float getSize() const;
    engine::Color getColor() const;
    void setColor(engine::Color c);
    // Onto the "DecalArea" surface below the point (seen along -normal); false leaves it where it was.
    bool placeOnSurface(engine::Vector3 point, engine::Vector3 normal, engine::Vector3 up);
    void removeDecal();

    // Handle events (screen points from the pointer).
    void select();
    void startDrag() {}
    void drag(engine::Vector2 screenPoint);
    void startRotate(engine::Vector2 screenPoint);
    void rotate(engine::Vector2 screenPoint);

    void update() override;

    // The nearest "DecalArea" surface along a ray, at most kRayLength away.
    static bool raycastDecalArea(engine::Vector3 origin, engine::Vector3 direction, engine::RaycastHit& hit);

private:
    bool planePoint(engine::Vector2 screenPoint, engine::Vector3& out) const;
    std::string infoId_;
};
