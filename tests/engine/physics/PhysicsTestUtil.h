/*
 * Builds the scene pieces the physics tests share: a fixed floor, a loose box and a four-wheeled
 * vehicle. The helpers return plain pointers, or a struct of them, which hold only as long as the
 * objects do; tests create their TestWorld before calling them.
 */
#pragma once
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "tests/support/TestWorld.h"

namespace physics_test {

using namespace engine;

// The default centre at y = -0.5 with a height of 1 puts the top at y = 0, so heights in the tests
// read from zero; a different height needs a matching pos. Without a Rigidbody it stays put.
inline GameObject* ground(Vector3 size = {200, 1, 200}, Vector3 pos = {0, -0.5f, 0}) {
    GameObject* g = GameObject::create("Ground");
    g->transform()->setPosition(pos);
    g->addComponent<BoxCollider>()->setSize(size);
    return g;
}

inline Rigidbody* box(Vector3 pos, Vector3 size = {1, 1, 1}, float mass = 1.0f) {
    GameObject* g = GameObject::create("Box");
    g->transform()->setPosition(pos);
    g->addComponent<BoxCollider>()->setSize(size);
    Rigidbody* rb = g->addComponent<Rigidbody>();
    rb->setMass(mass);
    return rb;
}

// A truck-like body: a 2.5 x 1 x 6 m box of `mass` kg with four wheels at its corners.
struct Vehicle {
    Rigidbody* body = nullptr;
    std::vector<WheelCollider*> wheels;  // front left, front right, rear left, rear right
};

inline Vehicle vehicle(Vector3 pos, float mass = 10000.0f, Quaternion rot = Quaternion::identity()) {
    Vehicle v;
    GameObject* g = GameObject::create("Vehicle");
    g->transform()->setPositionAndRotation(pos, rot);
    auto* b = g->addComponent<BoxCollider>();
    b->setSize({2.5f, 1.0f, 6.0f});
    v.body = g->addComponent<Rigidbody>();
    v.body->setMass(mass);
    // Lowered to the height of the wheel mounts, 0.3 below the box's centre.
    v.body->setCenterOfMass({0, -0.3f, 0});
    // Keep this order: tests steer wheels 0 and 1 and drive 2 and 3 by index.
    const Vector3 corners[4] = {{-1.1f, -0.3f, 2.2f}, {1.1f, -0.3f, 2.2f}, {-1.1f, -0.3f, -2.2f}, {1.1f, -0.3f, -2.2f}};
    for (auto c : corners) {
        GameObject* wo = GameObject::create("Wheel", g->transform());
        wo->transform()->setLocalPosition(c);
        auto* w = wo->addComponent<WheelCollider>();
        w->radius = 0.5f;
        w->mass = 50.0f;
        w->suspensionDistance = 0.3f;
        w->suspensionSpring = {150000.0f, 15000.0f, 0.5f};
        v.wheels.push_back(w);
    }
    return v;
}

}  // namespace physics_test
