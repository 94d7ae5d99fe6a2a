/*
 * Projects a decal's sprite onto the vehicle's decal area and handles moving, sizing, turning and
 * removing it. bindDecal comes first, since it finds the projector, gives it a material and sets
 * the base size that setDecalSize and getSize work from. Dragging turns a screen point into a
 * surface hit and places the decal there. Turning is a pair: startRotate records the starting
 * point and rotation, and rotate measures from them.
 */
#include "vehicles/workshop/PlacedDecal.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsTypes.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Projector.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "vehicles/workshop/DecalMod.h"

using engine::Color;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;

ModDecalInfo* PlacedDecal::info() const {
    DecalMod* m = mod.get();
    // The entry is looked up by id on each call, so no pointer into the mod's list is held.
    return m ? m->getDecalInfo(infoId_) : nullptr;
}

bool PlacedDecal::raycastDecalArea(Vector3 origin, Vector3 direction, engine::RaycastHit& hit) {
    // A direction this short has no usable heading to normalize.
    if (direction.sqrMagnitude() < 1e-12f) return false;
    int32_t mask = engine::LayerMask::getMask({"DecalArea"});
    return engine::PhysicsWorld::get().raycast(origin, direction.normalized(), hit, kRayLength, mask,
                                               engine::QueryTriggerInteraction::Collide);
}

bool PlacedDecal::placeOnSurface(Vector3 point, Vector3 normal, Vector3 up) {
    engine::RaycastHit hit;
    // Starts one normal's length outside the surface and casts back: point (0, 0, 5) with normal
    // (0, 0, 1) casts from (0, 0, 6) towards -z. On a miss the decal stays where it was.
    if (!raycastDecalArea(point + normal, -normal, hit) || !hit.collider) return false;
    engine::Transform* t = transform();
    // The decal's forward axis points into the surface; planePoint and rotate rely on this.
    t->setPositionAndRotation(hit.point, Quaternion::lookRotation(-hit.normal, up));
    t->setParent(hit.collider->transform()->parent(), true);
    return true;
}

void PlacedDecal::bindDecal(DecalMod* m, ModDecalInfo* entry) {
    mod = m;
    infoId_ = entry ? entry->id : std::string();
    if (!projector) projector = getComponent<engine::Projector>();
    engine::Projector* p = projector.get();
    std::shared_ptr<engine::Texture> tex = entry && entry->sprite ? entry->sprite->texture() : nullptr;
    if (p) {
        // Each decal gets a material of its own, so setColor tints this one alone.
        auto material = engine::Material::create("Projector/Transparent");
        material->setTexture("_ShadowTex", tex);
        material->setColor("_Color", Color::white());
        p->setMaterial(material);
    }
    float w = tex ? static_cast<float>(tex->width()) : 512.0f;
    float h = tex ? static_cast<float>(tex->height()) : 512.0f;
    if (p && h > 0.0f) p->setAspectRatio(w / h);
    // The factor is 1/512: a texture 512 wide gives 1.0 and one 256 wide gives 0.5. The lower
    // bound of one pixel keeps the base size above zero, as getSize divides by it.
    baseSize = std::max(w, 1.0f) * 0.001953125f;
    // Binding resets the size to 1, so a stored size has to be set afterwards.
    setDecalSize(1.0f);
}

void PlacedDecal::setDecalSize(float s) {
    if (engine::Projector* p = projector.get()) p->setOrthographicSize(baseSize * s);
    transform()->setLocalScale({s, s, s});
}

float PlacedDecal::getSize() const {
    engine::Projector* p = projector.get();
    // Undoes setDecalSize: with base size 0.5 and s = 2 the projector holds 1.0, and 1.0 / 0.5
    // gives 2 again.
    return p && baseSize > 0.0f ? p->orthographicSize() / baseSize : 1.0f;
}

Color PlacedDecal::getColor() const {
    engine::Projector* p = projector.get();
    return p && p->material() ? p->material()->getColor("_Color") : Color::white();
}

void PlacedDecal::setColor(Color c) {
    if (engine::Projector* p = projector.get(); p && p->material()) p->material()->setColor("_Color", c);
}

void PlacedDecal::removeDecal() {
    if (DecalMod* m = mod.get()) {
        auto& list = m->decalsInstances;
        // References to decals already destroyed are swept out along with this one.
        list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& r) { return r.get() == this || !r; }),
                   list.end());
        // Puts the removed decal back into the entry's count.
        if (ModDecalInfo* entry = info()) ++entry->count;
    }
    engine::destroy(gameObject());
}

void PlacedDecal::select() {
    if (DecalMod* m = mod.get())
        if (DecalPanelLink* panel = m->panel()) panel->selectDecal(this);
}

void PlacedDecal::drag(Vector2 screenPoint) {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    engine::Ray ray = cam->screenPointToRay({screenPoint.x, screenPoint.y, 0});
    engine::RaycastHit hit;
    if (!raycastDecalArea(ray.origin, ray.direction, hit)) return;
    // Passing the current up axis keeps the decal's turn as it slides over the surface.
    placeOnSurface(hit.point, hit.normal, transform()->up());
}

bool PlacedDecal::planePoint(Vector2 screenPoint, Vector3& out) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return false;
    engine::Ray ray = cam->screenPointToRay({screenPoint.x, screenPoint.y, 0});
    // The plane goes through the decal's centre and faces out of the surface, so turning works
    // even when the pointer leaves the decal area.
    engine::Plane plane(-transform()->forward(), transform()->position());
    float enter = 0.0f;
    if (!plane.raycast(ray, enter)) return false;
    out = ray.origin + ray.direction * enter;
    return true;
}

void PlacedDecal::startRotate(Vector2 screenPoint) {
    Vector3 h;
    if (planePoint(screenPoint, h)) dragStart = h;
    startRotation = transform()->rotation();
}

void PlacedDecal::rotate(Vector2 screenPoint) {
    Vector3 h;
    if (!planePoint(screenPoint, h)) return;
    Vector3 centre = transform()->position();
    Vector3 a = (dragStart - centre).normalized();
    Vector3 b = (h - centre).normalized();
    // The axis is the outward direction at the start of the turn. The whole angle since then is
    // applied to startRotation, not to the current rotation, so repeated calls do not add up
    // errors.
    Vector3 axis = -(startRotation * Vector3::forward());
    float angle = Vector3::signedAngle(a, b, axis);
    transform()->setRotation(Quaternion::angleAxis(angle, axis) * startRotation);
}

void PlacedDecal::update() {
    DecalMod* m = mod.get();
    DecalPanelLink* panel = m ? m->panel() : nullptr;
    PlacedDecal* selected = panel ? panel->selectedDecal() : nullptr;
    // With nothing selected, every decal that has a panel shows its drag button; once one is
    // selected, only that one shows drag and rotate.
    bool dragOn = panel && (!selected || selected == this);
    bool rotateOn = panel && selected == this;
    if (auto* d = dragButton.get(); d && d->activeSelf() != dragOn) d->setActive(dragOn);
    if (auto* r = rotateButton.get(); r && r->activeSelf() != rotateOn) r->setActive(rotateOn);
}
