/*
 * Keeps a list of the enabled raycasters and turns a screen point into a hit on a world collider.
 * Raycasters join and leave the list in onEnable and onDisable, and active() hands out a sorted
 * copy, so the caller's list stays as it was when others change state.
 */
#include "engine/ui/PhysicsRaycaster.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"

namespace engine {

namespace {
std::vector<PhysicsRaycaster*>& registry() {
    static std::vector<PhysicsRaycaster*> r;
    return r;
}
}  // namespace

void PhysicsRaycaster::onEnable() { registry().push_back(this); }

void PhysicsRaycaster::onDisable() { std::erase(registry(), this); }

std::vector<PhysicsRaycaster*> PhysicsRaycaster::active() {
    std::vector<PhysicsRaycaster*> out = registry();
    // The stable sort keeps raycasters of equal depth in the order they were enabled; one without
    // a camera counts as depth 0.
    std::stable_sort(out.begin(), out.end(), [](PhysicsRaycaster* a, PhysicsRaycaster* b) {
        Camera* ca = a->eventCamera();
        Camera* cb = b->eventCamera();
        return (ca ? ca->depth() : 0.0f) > (cb ? cb->depth() : 0.0f);
    });
    return out;
}

Camera* PhysicsRaycaster::eventCamera() const { return getComponent<Camera>(); }

bool PhysicsRaycaster::raycast(Vector2 screenPoint, RaycastResult& result) const {
    Camera* cam = eventCamera();
    if (!cam || !cam->isActiveAndEnabled()) return false;
    Rect px = cam->pixelRect();
    if (!px.contains(screenPoint)) return false;
    Ray ray = cam->screenPointToRay({screenPoint.x, screenPoint.y, 0});
    float distance = cam->farClipPlane() - cam->nearClipPlane();
    RaycastHit hit;
    // A layer has to be in both masks; an eventMask of -1 leaves the camera's mask as it is.
    int32_t mask = eventMask & cam->cullingMask();
    if (!PhysicsWorld::get().raycast(ray, hit, distance, mask,
                                     hitTriggers ? QueryTriggerInteraction::Collide : QueryTriggerInteraction::Ignore))
        return false;
    if (!hit.collider) return false;
    // Clears the graphic of an earlier UI hit, so isUI() is false. On failure the result is left
    // untouched.
    result = {};
    result.gameObject = hit.collider->gameObject();
    result.worldPosition = hit.point;
    result.worldNormal = hit.normal;
    result.distance = hit.distance;
    result.screenPosition = screenPoint;
    return true;
}

}  // namespace engine
