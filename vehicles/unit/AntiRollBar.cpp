/*
 * Compares the compression of the first two wheels found below the object and, each physics step,
 * applies forces of equal size and opposite sign to the body, one at each wheel that is grounded.
 * start gathers the wheels and body that fixedUpdate needs.
 */
#include "vehicles/unit/AntiRollBar.h"

#include "engine/core/GameObject.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "vehicles/unit/SuspendedWheel.h"

using namespace engine;

void AntiRollBar::start() {
    wheels.clear();
    for (auto* w : getComponentsInChildren<SuspendedWheel>(true)) wheels.emplace_back(w);
    body = getComponentInParent<Rigidbody>();
}

void AntiRollBar::fixedUpdate() {
    if (wheels.size() < 2) return;
    SuspendedWheel* w0 = wheels[0].get();
    SuspendedWheel* w1 = wheels[1].get();
    Rigidbody* rb = body.get();
    if (!w0 || !w1 || !rb) return;
    float d = Vector3::dot(w0->transform()->position() - transform()->position(), transform()->right());
    SuspendedWheel* right = d >= 0.0f ? w0 : w1;
    // With d exactly 0 both names pick w0, so the difference and the force are zero.
    SuspendedWheel* left = d > 0.0f ? w1 : w0;
    float force = (left->compression() - right->compression()) * forceFactor * 2.222f;
    if (WheelCollider* c = left->collider.get(); c && left->isGrounded())
        rb->addForceAtPosition(c->transform()->up() * -force, c->transform()->position());
    if (WheelCollider* c = right->collider.get(); c && right->isGrounded())
        rb->addForceAtPosition(c->transform()->up() * force, c->transform()->position());
}
