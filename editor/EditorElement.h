#pragma once
#include <optional>

#include "engine/math/Matrix4x4.h"
#include "engine/math/Quaternion.h"
#include "engine/core/Component.h"
#include "engine/math/Vector3.h"


// What the editor's selection, handles and commands do to a placed element (world sections answer
// it). Every drag step works from the pose taken at its begin, so rounding does not pile up.
class EditorElement {
public:
    virtual ~EditorElement() = default;

    // The gizmo sits on pivot objects (road-piece objects) only.
    virtual bool isPivotObject() const = 0;
    virtual engine::Vector3 elementPosition() const = 0;
    virtual engine::Quaternion elementRotation() const = 0;
    virtual engine::Vector3 elementScale() const = 0;
    virtual engine::Matrix4x4 elementMatrix() const = 0;

    // Arrow-key step (x right, z forward) along the camera's view, flattened to the ground.
    virtual void nudgeAlongView(engine::Vector3 step) = 0;
    // Deletes the element from the map.
    virtual void removeElement() = 0;

    virtual void beginMove() = 0;
    virtual void moveElementBy(engine::Vector3 delta) = 0;
    virtual void beginRotate() = 0;
    // From the pose taken at beginRotate, turned by `degrees` about the axis through the pivot.
    virtual void rotateElementAround(engine::Vector3 pivot, engine::Vector3 axis, float degrees) = 0;
    virtual void beginScale() = 0;
    // Local scale = the scale taken at beginScale times the factors, axis by axis.
    virtual void scaleElementBy(engine::Vector3 factors) = 0;
    // Sets position and rotation and stores the pose in the element's record.
    virtual void setElementPose(engine::Vector3 position, engine::Quaternion rotation) = 0;
    virtual void applyChildSnaps() = 0;
    // Lines the element up with the snap partners of its own parts (an element's own handle drag).
    virtual void alignToSnaps() {}
    // The pose of the snapping part now and the pose it should take, when a partner is found.
    virtual bool findSnapPoses(engine::Matrix4x4& own, engine::Matrix4x4& target) = 0;

    // The element interface of a component (null when it has none).
    static EditorElement* of(engine::Component* c) { return c ? dynamic_cast<EditorElement*>(c) : nullptr; }
};

// A handle object of the editor (gizmo arrows, rings, road handles, landmark handles). The editor's
// ground ray and its camera's ground follow pass through them.
class EditorHandleMarker {
public:
    virtual ~EditorHandleMarker() = default;
    // The layer of the handles that the editor's view picks before anything in front of them (the
    // gizmo, landmark points).
    static constexpr const char* layerName = "EditorHandle";
};

// A handle object that is pointed at the landmark point it moves (the landmark's select point, made
// from "Editor/LandmarkPoint").
class LandmarkHandle {
public:
    virtual ~LandmarkHandle() = default;
    virtual void pointAt(engine::Component* landmark) = 0;
};

// What the landmark drag handle moves: a landmark point of a placed object (LandmarkPoint).
class LandmarkTarget {
public:
    virtual ~LandmarkTarget() = default;
    virtual void selectLandmark() = 0;
    virtual void moveBy(engine::Vector3 delta) = 0;
    virtual engine::Vector3 landmarkPosition() const = 0;
};

