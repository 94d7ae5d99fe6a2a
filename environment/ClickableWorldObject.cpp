/*
 * Turns pointer events on a world object into hover, drag and focus entries in the shared
 * EditorPointerSelection, and moves the FocusCamera to and from the object's viewpoint. Hover and
 * drag each have one holder: an object takes a free slot and gives up only its own. Without a
 * selection the handlers do nothing.
 */
#include "environment/ClickableWorldObject.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/Quaternion.h"
#include "engine/physics/Collider.h"
#include "environment/camera/FocusCamera.h"

using engine::Vector3;

void ClickableWorldObject::start() {
    // A collider set beforehand is kept; the search only fills an empty one.
    if (!collider.get()) collider = getComponentInChildren<engine::Collider>();
    int layer = engine::LayerMask::nameToLayer("ClickableUI");
    // A negative index means the layer name is unknown, and the collider's object then stays on
    // its layer.
    if (auto* c = collider.get(); c && layer >= 0) c->gameObject()->setLayer(layer);
}

Vector3 ClickableWorldObject::viewPoint() const {
    auto* t = transform();
    return t->position() + t->right() * viewOffset.x + t->up() * viewOffset.y + t->forward() * viewOffset.z;
}

void ClickableWorldObject::focusView() {
    if (!view) return;
    Vector3 eye = viewPoint();
    Vector3 look = transform()->position() - eye;
    // With a viewOffset near zero the eye sits on the object and there is no direction to
    // normalize, so the object's forward is used.
    if (look.sqrMagnitude() < 1e-10f) look = transform()->forward();
    if (FocusCamera* f = FocusCamera::get()) f->focusOn(eye, engine::Quaternion::lookRotation(look.normalized(), Vector3::up()));
}

void ClickableWorldObject::unfocusView() {
    if (!view) return;
    if (FocusCamera* f = FocusCamera::get()) f->release();
}

void ClickableWorldObject::onPointerEnter(engine::PointerEventData&) {
    EditorPointerSelection* s = EditorPointerSelection::instance;
    if (s && !s->hovered()) s->setHovered(this);
}

void ClickableWorldObject::onPointerExit(engine::PointerEventData&) {
    EditorPointerSelection* s = EditorPointerSelection::instance;
    // Another object may hold the hover by now, and its entry must survive this exit.
    if (s && s->hovered() == this) s->setHovered(nullptr);
}

void ClickableWorldObject::onDrag(engine::PointerEventData&) {
    EditorPointerSelection* s = EditorPointerSelection::instance;
    if (s && !s->dragged()) s->setDragged(this);
}

void ClickableWorldObject::onEndDrag(engine::PointerEventData&) {
    EditorPointerSelection* s = EditorPointerSelection::instance;
    if (s && s->dragged() == this) s->setDragged(nullptr);
}

void ClickableWorldObject::onPointerClick(engine::PointerEventData&) {
    EditorPointerSelection* s = EditorPointerSelection::instance;
    // Focus needs this object to be the hovered one and no drag, by any object, to be still
    // recorded.
    if (s && s->hovered() == this && !s->dragged()) s->setFocused(this);
}
