/*
 * A landmark has two copies of its pose: the live transform, which the handles change, and
 * `safeTransform`, which is saved and loaded. Edits write the transform and then copy it into
 * `safeTransform`; loading fills `safeTransform` and `apply` carries it to the transform. Rotating
 * and scaling each need their begin call first, because they work from the pose stored there.
 */
#include "editor/LandmarkPoint.h"

#include <cmath>

#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

using engine::Quaternion;
using engine::Vector3;

void LandmarkPoint::select() {
    if (EditorSelection* s = EditorSelection::instance) s->selectLandmark(this);
}

engine::Vector3 LandmarkPoint::landmarkPosition() const { return transform()->position(); }

void LandmarkPoint::keepLocalPose() { safeTransform = SafeTransform::fromTransform(*transform(), true); }

void LandmarkPoint::moveBy(Vector3 delta) {
    transform()->setPosition(transform()->position() + delta);
    keepLocalPose();
    if (EditorSelection* s = EditorSelection::instance) s->updateGizmo();
}

void LandmarkPoint::beginRotate() {
    startPosition_ = transform()->position();
    startRotation_ = transform()->rotation();
}

void LandmarkPoint::rotateAround(Vector3 pivot, Vector3 axis, float degrees) {
    const Quaternion q = Quaternion::angleAxis(degrees, axis);
    // The angle is the total since `beginRotate`, not a step: calls with 10 and then 20 degrees
    // end at 20. A start at x = 3 turned 180 degrees about an upright axis through x = 1 ends at x
    // = -1.
    transform()->setPositionAndRotation(pivot + q * (startPosition_ - pivot), q * startRotation_);
    keepLocalPose();
}

void LandmarkPoint::beginScale() { startScale_ = transform()->localScale(); }

void LandmarkPoint::scaleBy(Vector3 f) {
    // The factors also apply to the stored start scale, so 2 followed by 3 gives three times the
    // start, not six.
    transform()->setLocalScale(Vector3::scale(startScale_, f));
    keepLocalPose();
}

void LandmarkPoint::save(OptionProperties& data) {
    data.put("pos", safeTransform.position);
    data.put("rot", safeTransform.rotation);
    EditorObjectOption::save(data);
}

void LandmarkPoint::load(const OptionProperties& data) {
    // A missing entry or one of another type leaves that half of the pose as it was.
    const Vector3* p = data.find("pos") ? std::get_if<Vector3>(data.find("pos")) : nullptr;
    const Quaternion* r = data.find("rot") ? std::get_if<Quaternion>(data.find("rot")) : nullptr;
    safeTransform = SafeTransform::fromPositionRotation(p ? *p : safeTransform.position, r ? *r : safeTransform.rotation);
    EditorObjectOption::load(data);
}

void LandmarkPoint::apply() {
    EditorObjectOption::apply();
    transform()->setLocalPosition(safeTransform.position);
    transform()->setLocalRotation(safeTransform.rotation);
}

engine::Component* LandmarkPoint::ownerElement() const {
    // The search begins at the parent, so an element on the landmark's own object is not
    // considered.
    for (engine::Transform* t = transform()->parent(); t; t = t->parent())
        for (const auto& c : t->gameObject()->components())
            if (EditorElement::of(c.get())) return c.get();
    return nullptr;
}

void LandmarkPoint::start() {
    EditorObjectOption::start();
    // A select point that already exists is kept, so a second one is never made.
    if (!EditorSelection::editorRunning() || selectPoint) return;
    const auto* tpl = engine::Resources::load<engine::GameObject>(selectPointPath);
    if (!tpl) {
        engine::Log::error("No landmark select point ", selectPointPath);
        return;
    }
    engine::GameObject* g = engine::instantiate(tpl, transform());
    g->transform()->setLocalPosition({});
    g->transform()->setLocalRotation(Quaternion::identity());
    for (const auto& c : g->components())
        if (auto* h = dynamic_cast<LandmarkHandle*>(c.get())) h->pointAt(this);
    selectPoint = g;
    g->setActive(false);
    // Settles the visibility at once from the current selection instead of leaving it hidden until
    // the next update.
    update();
}

void LandmarkPoint::showSelectPoint(bool on) {
    engine::GameObject* g = selectPoint.get();
    // The active state is set only when it changes, as `update` asks for it on each run.
    if (g && g->activeSelf() != on) g->setActive(on);
}

void LandmarkPoint::update() {
    const EditorSelection* s = EditorSelection::instance;
    showSelectPoint(s && s->isEditor && s->isSelected(ownerElement()));
}

void LandmarkPoint::onDisable() { showSelectPoint(false); }
