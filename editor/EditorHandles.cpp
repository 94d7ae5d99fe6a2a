/*
 * Turns pointer drags on the editor's handles into moves, turns and scales of the selected
 * elements, the selected landmark or a handle's own element. The base class sorts the events: what
 * the camera does not claim becomes beginAt, then dragTo for the steps, then endAt. beginAt
 * records the references of the gesture, such as the pivot, the axis and the screen direction, and
 * tells the elements to take their starting pose. dragTo works out the total change since the
 * press rather than the change since the last step. The selection and the main camera are looked
 * up again on every call, and a missing one skips the step.
 */
#include "editor/EditorHandles.h"

#include <cmath>
#include <cstdio>

#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
#include "editor/LandmarkPoint.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/Text.h"

using engine::PointerEventData;
using engine::Vector2;
using engine::Vector3;

namespace HandleMath {

// Projects the pointer movement on the axis direction, then divides by the pixels one metre
// covers. With a = (0, 50) and d = (30, 100) the projection is 100 pixels, so the answer is 2
// metres and the sideways 30 has no effect. The negated test also turns away a length that is not
// a number.
std::optional<float> moveDistance(Vector2 a, Vector2 d) {
    const float len = a.magnitude();
    if (!(len > 1e-3f)) return std::nullopt;
    return Vector2::dot(d, a / len) / len;
}

// The cross and dot products carry the same factor, the product of both lengths, so atan2 needs no
// unit vectors. From (1, 0, 0) to (0, 0, 1) about (0, 1, 0) the sine part is -1 and the cosine
// part 0, which gives -90.
float signedAngle(Vector3 from, Vector3 to, Vector3 axis) {
    const Vector3 n = axis.normalized();
    const Vector3 a = Vector3::projectOnPlane(from, n), b = Vector3::projectOnPlane(to, n);
    // A vector along the axis leaves nothing in the plane to measure from; zero means no turn.
    if (a.sqrMagnitude() < 1e-12f || b.sqrMagnitude() < 1e-12f) return 0.0f;
    const float sin = Vector3::dot(Vector3::cross(a, b), n);
    const float cos = Vector3::dot(a, b);
    return std::atan2(sin, cos) * 57.29577951308232f;
}

// The plane is the set of points where dot(normal, p) + distance = 0. From (0, 10, 0) straight
// down to the plane y = 2 (distance -2), vdot is -1 and t is (-10 + 2) / -1 = 8. A negative t is
// not rejected, so a caller that needs a point in front of the ray must test for it.
std::optional<Vector3> linePlanePoint(const engine::Ray& ray, const engine::Plane& plane) {
    const float vdot = Vector3::dot(ray.direction, plane.normal);
    if (std::fabs(vdot) < 1e-6f) return std::nullopt;
    const float t = (-Vector3::dot(ray.origin, plane.normal) - plane.distance) / vdot;
    return ray.getPoint(t);
}

// Gives the change, not the factor; callers add one. A press 40 pixels out dragged to 60 gives
// 0.5, and back at 40 it gives 0. The absolute value lets a press on the negative side of the
// centre work too.
std::optional<float> scaleStep(float s, float s0) {
    if (!(std::fabs(s0) > 1e-3f)) return std::nullopt;
    return s / s0 - 1.0f;
}

}  // namespace HandleMath

namespace {

Vector2 screenOf(engine::Camera* cam, Vector3 p) {
    const Vector3 s = cam->worldToScreenPoint(p);
    return {s.x, s.y};
}

engine::Ray rayAt(engine::Camera* cam, Vector2 p) { return cam->screenPointToRay({p.x, p.y, 0}); }

}  // namespace

// ---- base ----

bool EditorHandleBase::toCamera(const PointerEventData& e) {
    // Edit mode 2 hands left drags to the camera as well, since that is where the terrain brush
    // takes them. Without a selection instance the button alone decides.
    return e.button != PointerEventData::InputButton::Left ||
           (EditorSelection::instance && EditorSelection::instance->getEditMode() == 2);
}

void EditorHandleBase::onBeginDrag(PointerEventData& e) {
    if (toCamera(e)) {
        if (EditorCamera* c = EditorCamera::instance) c->onBeginDrag(e);
        return;
    }
    active_ = true;
    // From where the button went down: the drag begins only once the pointer has moved past the
    // threshold, and that first stretch belongs to the drag (the grabbed point stays under the pointer).
    beginAt(e.pressPosition);
}

void EditorHandleBase::onDrag(PointerEventData& e) {
    // While active_ is false there are no start values for dragTo to work from, so the step goes
    // to the camera even if the handle could take it by now.
    if (toCamera(e) || !active_) {
        if (EditorCamera* c = EditorCamera::instance) c->onDrag(e);
        return;
    }
    dragTo(e.position);
}

void EditorHandleBase::onEndDrag(PointerEventData& e) {
    if (toCamera(e) || !active_) {
        if (EditorCamera* c = EditorCamera::instance) c->onEndDrag(e);
        return;
    }
    active_ = false;
    endAt(e.position);
}

void EditorHandleBase::onScroll(PointerEventData& e) {
    if (EditorCamera* c = EditorCamera::instance) c->onScroll(e);
}

void EditorHandleBase::endAt(Vector2) {
    EditorSelection* s = EditorSelection::instance;
    if (!s) return;
    // With a landmark selected the elements were not what the drag moved, so both snap steps are
    // left out and just the gizmo is placed again.
    if (!s->selectedLandmark) {
        for (EditorElement* el : s->elements()) el->applyChildSnaps();
        s->applySnap();
    }
    s->updateGizmo();
}

// ---- move ----

void EditorMoveHandle::beginAt(Vector2 pointer) {
    EditorSelection* s = EditorSelection::instance;
    engine::Camera* cam = engine::Camera::main();
    if (!s || !cam) return;
    const Vector3 p = transform()->position();
    up_ = transform()->up();
    // The screen vector of one metre along the arrow, in pixels, measured once at the press. It
    // serves the whole drag and is not measured again as the handle moves.
    axis_ = screenOf(cam, p + up_) - screenOf(cam, p);
    p0_ = pointer;
    // Holds one entry per element in the order of elements(), or the landmark's position alone;
    // dragTo pairs them up by index.
    starts_.clear();
    if (LandmarkPoint* l = s->selectedLandmark.get()) {
        starts_.push_back(l->transform()->position());
        return;
    }
    for (EditorElement* e : s->elements()) {
        starts_.push_back(e->elementPosition());
        e->beginMove();
    }
}

void EditorMoveHandle::dragTo(Vector2 pointer) {
    EditorSelection* s = EditorSelection::instance;
    if (!s) return;
    // An axis that points at the camera has no screen direction: the step is ignored.
    const std::optional<float> t = HandleMath::moveDistance(axis_, pointer - p0_);
    if (!t) return;
    const Vector3 offset = up_ * *t;
    if (LandmarkPoint* l = s->selectedLandmark.get()) {
        // moveBy takes a difference, so the current position is subtracted from the wanted one.
        // With a start at 10, a total offset of 3 and the point now at 12, the step is 1.
        if (!starts_.empty()) l->moveBy(starts_[0] + offset - l->transform()->position());
        return;
    }
    // The list is built anew on each step while starts_ dates from the press, so the loop stops at
    // the shorter of the two. Starting from starts_ also keeps an earlier snap out of the sum,
    // which lets the selection come loose again when the pointer moves on.
    const std::vector<EditorElement*> all = s->elements();
    for (std::size_t i = 0; i < all.size() && i < starts_.size(); ++i)
        all[i]->moveElementBy(starts_[i] + offset - all[i]->elementPosition());
    // Snapping shifts the elements once more, so the gizmo is placed after it.
    s->applySnap();
    s->updateGizmo();
}

// ---- rotate ----

void RotateHandle::beginAt(Vector2 pointer) {
    EditorSelection* s = EditorSelection::instance;
    engine::Camera* cam = engine::Camera::main();
    engine::Transform* c = center ? center->transform() : transform();
    // Cleared before the checks, so a begin that fails below leaves dragTo with nothing to do.
    started_ = false;
    if (!s || !cam) return;
    pivot_ = c->position();
    // Axis and pivot are fixed here in world space; the gizmo turns along with the selection, and
    // reading them again during the drag would let the result feed back into its own input.
    axis_ = c->transformVector(plane);
    const std::optional<Vector3> hit = HandleMath::linePlanePoint(rayAt(cam, pointer), engine::Plane(axis_, pivot_));
    // A ring seen exactly edge-on gives no point on its plane, and the gesture does not start.
    if (!hit) return;
    start_ = *hit;
    started_ = true;
    if (LandmarkPoint* l = s->selectedLandmark.get()) {
        l->beginRotate();
        return;
    }
    for (EditorElement* e : s->elements()) e->beginRotate();
}

void RotateHandle::dragTo(Vector2 pointer) {
    EditorSelection* s = EditorSelection::instance;
    engine::Camera* cam = engine::Camera::main();
    if (!s || !cam || !started_) return;
    const std::optional<Vector3> h = HandleMath::linePlanePoint(rayAt(cam, pointer), engine::Plane(axis_, pivot_));
    if (!h) return;
    // The whole turn since the press, which the elements apply to the pose taken at beginRotate.
    // The range is -180 to 180, so a turn of 190 arrives as -170, the same pose. How far the
    // pointer is from the pivot does not matter.
    const float angle = HandleMath::signedAngle((start_ - pivot_).normalized(), (*h - pivot_).normalized(), axis_);
    if (LandmarkPoint* l = s->selectedLandmark.get()) {
        l->rotateAround(pivot_, axis_, angle);
    } else {
        for (EditorElement* e : s->elements()) e->rotateElementAround(pivot_, axis_, angle);
        s->applySnap();
    }
    s->updateGizmo();
}

// ---- scale ----

void ScaleHandle::beginAt(Vector2 pointer) {
    EditorSelection* s = EditorSelection::instance;
    engine::Camera* cam = engine::Camera::main();
    if (!s || !cam) return;
    const Vector3 p = transform()->position();
    up_ = transform()->up();
    c_ = screenOf(cam, p);
    a_ = screenOf(cam, p + up_) - c_;
    const float len = a_.magnitude();
    // Signed distance of the press from the handle's centre along the arrow on screen, in pixels.
    // Zero stands for an arrow without a screen direction, and scaleStep answers nothing for it.
    s0_ = len > 1e-3f ? Vector2::dot(pointer - c_, a_ / len) : 0.0f;
    if (LandmarkPoint* l = s->selectedLandmark.get()) {
        l->beginScale();
        return;
    }
    for (EditorElement* e : s->elements()) e->beginScale();
}

void ScaleHandle::dragTo(Vector2 pointer) {
    EditorSelection* s = EditorSelection::instance;
    if (!s) return;
    const float len = a_.magnitude();
    if (!(len > 1e-3f)) return;
    // A drag that began at the handle's centre has no finite factor: ignored.
    const std::optional<float> k = HandleMath::scaleStep(Vector2::dot(pointer - c_, a_ / len), s0_);
    if (!k) return;
    const Vector3 v = up_ * *k;
    if (LandmarkPoint* l = s->selectedLandmark.get()) {
        l->scaleBy(Vector3(1, 1, 1) + l->transform()->inverseTransformVector(v));
    } else {
        // The inverse matrix expresses the world-space change in the element's own axes, and
        // adding one makes factors of it. For an identity matrix, an arrow along y and k = 0.5,
        // the factors are (1, 1.5, 1).
        for (EditorElement* e : s->elements())
            e->scaleElementBy(Vector3(1, 1, 1) + e->elementMatrix().inverse().multiplyVector(v));
        s->applySnap();
    }
    s->updateGizmo();
}

// ---- an element's own handle ----

std::string EditorTransformHandle::heightLabel(float y) {
    // The longest finite float takes 39 digits, a sign, a separator and two decimals, 43
    // characters, so it fits with its terminator.
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.2f", double(y));
    std::string s = buf;
    // The decimal separator follows the C locale, so 3.5 may be printed as "3,50". This format
    // does not group digits, so a comma can be nothing but that separator.
    for (char& c : s)
        if (c == ',') c = '.';
    return s;
}

void EditorTransformHandle::update() {
    if (engine::Text* t = heightText.get())
        if (EditorElement* el = element()) t->setText(heightLabel(el->elementPosition().y));
}

void EditorTransformHandle::onPointerClick(PointerEventData& e) {
    if (e.button != PointerEventData::InputButton::Left) return;
    EditorSelection* s = EditorSelection::instance;
    if (!s || s->getEditMode() == 2 || !o) return;
    // Goes through the normal selection path, so a held left Shift adds the element to the
    // selection.
    s->selectElement(o.get());
}

void EditorTransformHandle::beginAt(Vector2 pointer) {
    EditorElement* el = element();
    engine::Camera* cam = engine::Camera::main();
    if (!el || !cam) return;
    // Decided once per drag; switching the gizmo mode with the keys halfway through does not mix a
    // move with a scale.
    scaling_ = EditorSelection::instance && EditorSelection::instance->getGizmoMode() == 2;
    if (scaling_) {
        const engine::Vector3 c = cam->worldToScreenPoint(el->elementPosition());
        c_ = {c.x, c.y};
        d0_ = (pointer - c_).magnitude();
        el->beginScale();
    } else {
        plane_ = engine::Plane(engine::Vector3::up(), el->elementPosition());
        el->beginMove();
    }
}

void EditorTransformHandle::dragTo(Vector2 pointer) {
    EditorElement* el = element();
    engine::Camera* cam = engine::Camera::main();
    if (!el || !cam) return;
    if (scaling_) {
        // A drag begun on the element's centre has no distance to scale by: it does nothing.
        if (d0_ <= 1e-3f) return;
        // A press 50 pixels from the centre dragged out to 75 gives 1.5 on all three axes,
        // relative to the scale taken at beginScale.
        const float r = (pointer - c_).magnitude() / d0_;
        el->scaleElementBy({r, r, r});
        return;
    }
    // A pointer above the horizon meets the plane behind the camera: the element stays where it is.
    const engine::Ray ray = rayAt(cam, pointer);
    if (auto hit = HandleMath::linePlanePoint(ray, plane_); hit && engine::Vector3::dot(*hit - ray.origin, ray.direction) > 0) {
        // Aims the element's own position at the plane point under the pointer; the offset at
        // which it was grabbed is not kept. The plane stays at the height of the press, so a
        // height change from snapping is taken back by the next step.
        el->moveElementBy(*hit - el->elementPosition());
        el->alignToSnaps();
    }
}

// Replaces the base version, which would snap the whole selection; this handle's element need not
// be selected.
void EditorTransformHandle::endAt(Vector2) {
    if (EditorElement* el = element()) {
        el->applyChildSnaps();
        el->alignToSnaps();
    }
    if (EditorSelection* s = EditorSelection::instance) s->updateGizmo();
}

// ---- a road's own handle ----

void EditorObjectPointerProxy::onPointerClick(PointerEventData& e) {
    if (EditorHandleBase::toCamera(e) || !o) return;
    if (EditorSelection* s = EditorSelection::instance) s->selectElement(o.get());
}

void EditorObjectPointerProxy::onBeginDrag(PointerEventData& e) {
    // No state is kept between these drag events: button and edit mode are tested again for each
    // one.
    if (!EditorHandleBase::toCamera(e)) return;
    if (EditorCamera* c = EditorCamera::instance) c->onBeginDrag(e);
}

void EditorObjectPointerProxy::onDrag(PointerEventData& e) {
    if (!EditorHandleBase::toCamera(e)) return;
    if (EditorCamera* c = EditorCamera::instance) c->onDrag(e);
}

void EditorObjectPointerProxy::onEndDrag(PointerEventData& e) {
    if (!EditorHandleBase::toCamera(e)) return;
    if (EditorCamera* c = EditorCamera::instance) c->onEndDrag(e);
}

void EditorObjectPointerProxy::onScroll(PointerEventData& e) {
    if (EditorCamera* c = EditorCamera::instance) c->onScroll(e);
}
