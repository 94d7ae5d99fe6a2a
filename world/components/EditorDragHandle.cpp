/*
 * Routes each pointer event to the landmark or to the editor camera, deciding anew every time from
 * the button and the edit mode. A landmark drag starts by laying a horizontal plane through the
 * point; each step then follows the pointer's ray to the terrain or, failing that, to the plane.
 * Scrolling goes to the camera in every mode.
 */
#include "world/components/EditorDragHandle.h"

#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "world/terrain/TerrainManager.h"

using engine::PointerEventData;
using engine::Vector3;

namespace {

// An assigned slot replaces the camera instead of running beside it; with neither present the
// event is dropped.
void forward(const std::function<void(PointerEventData&)>& f, PointerEventData& e,
             void (EditorCamera::*toRig)(PointerEventData&)) {
    if (f) f(e);
    else if (EditorCamera* c = EditorCamera::instance) (c->*toRig)(e);
}

}  // namespace

EditorDragHandle::CameraEvents& EditorDragHandle::cameraEvents() {
    static CameraEvents events;
    return events;
}

// Null both when nothing is assigned and when the component is not a LandmarkTarget, so callers
// need one test.
LandmarkTarget* EditorDragHandle::target() const { return dynamic_cast<LandmarkTarget*>(o.get()); }

bool EditorDragHandle::toCamera(const PointerEventData& e) {
    bool secondary = e.button != PointerEventData::InputButton::Left;
    bool cameraMode = EditorSelection::instance && EditorSelection::instance->getEditMode() == 2;
    return secondary || cameraMode;
}

void EditorDragHandle::onPointerClick(PointerEventData& e) {
    if (toCamera(e)) return;
    if (LandmarkTarget* t = target()) t->selectLandmark();
}

void EditorDragHandle::onBeginDrag(PointerEventData& e) {
    if (toCamera(e)) {
        forward(cameraEvents().beginDrag, e, &EditorCamera::onBeginDrag);
        return;
    }
    if (LandmarkTarget* t = target()) dragPlane = engine::Plane(Vector3::up(), t->landmarkPosition());
}

void EditorDragHandle::onDrag(PointerEventData& e) {
    if (toCamera(e)) {
        forward(cameraEvents().drag, e, &EditorCamera::onDrag);
        return;
    }
    LandmarkTarget* t = target();
    engine::Camera* cam = engine::Camera::main();
    if (!t || !cam) return;
    engine::Ray ray = cam->screenPointToRay({e.position.x, e.position.y, 0});
    float distance = 0.0f;
    bool onTerrain = false;
    if (TerrainManager* terrain = TerrainManager::instance) {
        float d = 0.0f;
        engine::RaycastHit hit = terrain->raycastTerrain(ray, d);
        if (hit.collider) {
            distance = d;
            onTerrain = true;
        }
    }
    // Off the terrain the point keeps its height: the horizontal plane it started on.
    if (!onTerrain && !dragPlane.raycast(ray, distance)) return;
    Vector3 at = ray.origin + ray.direction * distance;
    // moveBy takes an offset: with the landmark at (2, 0, 3) and the ray ending at (5, 1, 3), it
    // is passed (3, 1, 0).
    t->moveBy(at - t->landmarkPosition());
}

void EditorDragHandle::onEndDrag(PointerEventData& e) {
    // A landmark drag needs no ending, since each onDrag has already applied its move.
    if (toCamera(e)) forward(cameraEvents().endDrag, e, &EditorCamera::onEndDrag);
}

void EditorDragHandle::onScroll(PointerEventData& e) { forward(cameraEvents().scroll, e, &EditorCamera::onScroll); }
