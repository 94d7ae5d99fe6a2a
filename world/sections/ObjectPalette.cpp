/*
 * Turns a left-button drag from a palette entry into a new map object, and fills a palette tab
 * from the object templates. beginAt places the object and keeps it in element_, dragTo moves it
 * to the point under the pointer, and endAt makes a last move, selects a section and lets go. The
 * steps share element_, so a drag whose start placed nothing does nothing further. Sections go
 * through their own move and snap methods, while plain objects are positioned directly.
 */
#include "world/sections/ObjectPalette.h"

#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEventData.h"
#include "world/mapfile/WorldMapStore.h"

using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;

namespace {
bool isLeft(const PointerEventData& e) { return e.button == PointerEventData::InputButton::Left; }
}  // namespace

Vector3 ObjectPaletteItem::pointerToWorld(const engine::Ray& ray, const WorldObject* dragged) {
    const float planeY = MapOrigin::worldToLocal(engine::Vector3D()).y;
    float d = engine::Mathf::Infinity;
    // A nearly level ray would divide by almost zero, and a negative t means the plane is behind
    // the ray, so both leave d infinite. From height 12 over a plane at 0, direction.y of -0.6
    // gives t = 20, while +0.6 gives -20 and is dropped.
    if (std::fabs(ray.direction.y) > 1e-6f) {
        const float t = (planeY - ray.origin.y) / ray.direction.y;
        if (t > 0.0f) d = t;
    }
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::find())
        for (const engine::RaycastHit& hit : world->raycastAll(ray.origin, ray.direction, engine::Mathf::Infinity)) {
            if (!hit.collider || !(hit.distance >= 0.0f) || EditorSelection::isEditorHandle(hit.collider->transform())) continue;
            WorldObject* owner = hit.collider->getComponentInParent<WorldObject>(true);
            // Before the element exists, only other elements count (not the terrain); during the drag
            // everything but the element itself.
            if (!dragged && !owner) continue;
            if (owner && owner == dragged) continue;
            // The smallest distance wins whatever the order of the hits. The plane competes too,
            // so from above a surface below it is never chosen.
            d = std::min(d, hit.distance);
        }
    if (std::isfinite(d)) return ray.getPoint(d);
    // Above the horizon: the ray never meets the ground ahead. The element lands in front of the
    // camera instead of behind it or at infinity.
    Vector3 ahead = ray.direction;
    ahead.y = 0;
    // A ray pointing straight up has no level part to normalise, so forward stands in.
    ahead = ahead.sqrMagnitude() > 1e-8f ? ahead.normalized() : Vector3::forward();
    Vector3 p = ray.origin + ahead * horizonDropDistance;
    p.y = planeY;
    return p;
}

Vector3 ObjectPaletteItem::pointerToWorld(Vector2 screen) const {
    engine::Camera* cam = engine::Camera::main();
    if (!cam) return {};
    return pointerToWorld(cam->screenPointToRay({screen.x, screen.y, 0}), element_.get());
}

WorldObject* ObjectPaletteItem::beginAt(Vector2 screen) {
    WorldMapStore* store = WorldMapStore::instance;
    WorldObject* tpl = baseObject.get();
    // Cleared before pointerToWorld reads it, so the first point follows the rules for a drag that
    // has no element yet.
    element_ = nullptr;
    if (!store || !tpl) return nullptr;
    WorldObject* o = store->placeNewObject(tpl, pointerToWorld(screen), engine::Quaternion::identity());
    element_ = o;
    // moveElementBy restores the rotation taken here, so this must come before the first dragTo.
    if (auto* s = dynamic_cast<WorldSection*>(o)) s->beginMove();
    return o;
}

void ObjectPaletteItem::dragTo(Vector2 screen) {
    WorldObject* o = element_.get();
    if (!o) return;
    const Vector3 to = pointerToWorld(screen);
    if (auto* s = dynamic_cast<WorldSection*>(o)) {
        // The step is measured from where the section is now, snap included, so snap offsets do
        // not add up: snapped from 10 to 12 with the pointer at 11, it moves by -1 and then looks
        // for a snap again.
        s->moveElementBy(to - s->transform()->position());
        s->alignToSnaps();
    } else {
        o->transform()->setPosition(to);
        o->storeTransform();
    }
}

WorldObject* ObjectPaletteItem::endAt(Vector2 screen) {
    WorldObject* o = element_.get();
    if (!o) return nullptr;
    dragTo(screen);
    if (auto* s = dynamic_cast<WorldSection*>(o)) {
        if (EditorSelection* sel = EditorSelection::instance) sel->selectElement(s);
        s->applyChildSnaps();
        s->alignToSnaps();
    }
    element_ = nullptr;
    return o;
}

void ObjectPaletteItem::onBeginDrag(PointerEventData& e) {
    if (isLeft(e)) beginAt(e.position);
}
void ObjectPaletteItem::onDrag(PointerEventData& e) {
    if (isLeft(e)) dragTo(e.position);
}
void ObjectPaletteItem::onEndDrag(PointerEventData& e) {
    if (isLeft(e)) endAt(e.position);
}
void ObjectPaletteItem::onPointerEnter(PointerEventData&) {
    if (auto* img = getComponent<engine::Image>()) img->setColor(engine::Color(0.75f, 0.75f, 1.0f, 1.0f));
}
void ObjectPaletteItem::onPointerExit(PointerEventData&) {
    if (auto* img = getComponent<engine::Image>()) img->setColor(engine::Color::white());
}

void EditorObjectCatalog::fill() {
    engine::GameObject* v = view.get();
    engine::GameObject* base = baseItem.get();
    if (!v || !base) return;
    // Walks a copy of the list, since destroying a child at once can change the original.
    for (engine::Transform* child : std::vector<engine::Transform*>(v->transform()->children()))
        engine::destroyImmediate(child->gameObject());
    for (engine::GameObject* g : engine::Resources::loadAll<engine::GameObject>(folder)) {
        auto* object = g ? g->getComponent<WorldObject>() : nullptr;
        auto* section = dynamic_cast<WorldSection*>(object);
        const SectionKind kind = section ? section->section : SectionKind::Others;
        // A template without a section counts as Others; the null test drops objects that have no
        // WorldObject at all.
        if (!object || kind != type) continue;
        engine::GameObject* item = engine::instantiate(base, v->transform());
        if (auto* p = item->getComponent<ObjectPaletteItem>()) p->baseObject = object;
        // A drawn entry shows the template's name.
        if (auto* label = item->getComponentInChildren<engine::Text>(true)) label->setText(g->name());
        // PalettePicture is not a Component, so it is found by a cast across from each component
        // of the entry.
        for (engine::Component* c : item->getComponentsInChildren<engine::Component>(true))
            if (auto* picture = dynamic_cast<PalettePicture*>(c)) picture->showObject(g);
        // Switched on last, so the entry appears with its template, label and picture set even if
        // baseItem is inactive.
        item->setActive(true);
    }
}
