#pragma once
#include "core/runtime/SafeTransform.h"
#include "engine/core/Ref.h"
#include "editor/EditorElement.h"
#include "editor/EditorObjectOption.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

// A marked sub-point of a placed object (a spot inside a building) that the editor's handles move,
// turn and scale. Its pose relative to its parent is kept in the object's option properties as "pos"
// and "rot"; the scale is not stored. In the editor it carries a select point (a copy of
// "Editor/LandmarkPoint"), shown while its element is selected: a click selects the landmark, which
// puts the gizmo on it; a drag moves it over the ground.
class LandmarkPoint : public engine::Cloneable<LandmarkPoint, EditorObjectOption>, public LandmarkTarget {
public:
    const char* typeName() const override { return "LandmarkPoint"; }

    static constexpr const char* selectPointPath = "Editor/LandmarkPoint";

    SafeTransform safeTransform;
    // The select point made for it in the editor (none outside it).
    engine::Ref<engine::GameObject> selectPoint;

    void select();
    void moveBy(engine::Vector3 worldDelta) override;
    // The landmark drag handle's view of it.
    void selectLandmark() override { select(); }
    engine::Vector3 landmarkPosition() const override;
    void beginRotate();
    void rotateAround(engine::Vector3 pivot, engine::Vector3 axis, float degrees);
    void beginScale();
    void scaleBy(engine::Vector3 factors);

    void save(OptionProperties& data) override;
    void load(const OptionProperties& data) override;
    void apply() override;

    // The element it belongs to (the nearest one among its parents), or null.
    engine::Component* ownerElement() const;

    void start() override;
    void update() override;
    void onDisable() override;

private:
    void showSelectPoint(bool on);
    void keepLocalPose();
    engine::Vector3 startPosition_;
    engine::Quaternion startRotation_;
    engine::Vector3 startScale_{1, 1, 1};
};
