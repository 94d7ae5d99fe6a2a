#pragma once
// Driving the starter truck along a road in the running game: the player gets in at its door, starts
// it, lets off the parking brake and holds the throttle, while every grounded wheel is asked whether
// it rolls on a road element's surface.
#include "core/runtime/MapOrigin.h"
#include "engine/core/GameObject.h"
#include "engine/physics/MeshCollider.h"
#include "engine/physics/WheelBase.h"
#include "tests/app/GameFixture.h"
#include "vehicles/traffic/TrafficSpawner.h"
#include "world/roads/RoadElement.h"

namespace test {

// The road element whose collider the wheel stands on, or null.
inline RoadElement* roadUnder(const engine::WheelBase& wheel) {
    engine::WheelHit hit;
    if (!wheel.getGroundHit(hit) || !hit.collider) return nullptr;
    return hit.collider->getComponentInParent<RoadElement>(true);
}

// Some road element has its collidable surface.
inline bool roadsStreamedIn() {
    for (RoadElement* r : engine::findObjectsOfType<RoadElement>())
        for (const auto& c : r->rmcs)
            if (c && c->mesh() && !c->mesh()->indices.empty()) return true;
    return false;
}

struct RoadDrive {
    bool entered = false;  // the player sat in the truck
    engine::Vector3D start, end;  // map positions
    int grounded = 0, onRoad = 0;  // wheel contacts, and those on a road surface
    double onRoadShare() const { return grounded > 0 ? double(onRoad) / double(grounded) : 0.0; }
};

inline RoadDrive driveOnRoad(Game& g, DrivableVehicle& truck, double seconds) {
    RoadDrive d;
    if (!truck.exitPos.get()) return d;
    Player::instance->teleport(truck.exitPos.get(), engine::Vector3::zero());
    g.w().step(5);
    g.tap(engine::KeyCode::F);
    d.entered = DrivableVehicle::actual == &truck;
    if (!d.entered) return d;
    // The drive measures the truck alone: the AI traffic is taken off the road (the spawner returns
    // its cars to their pools), so no car or truck ahead on the lane holds it up.
    if (TrafficSpawner* traffic = TrafficSpawner::instance) traffic->setEnabled(false);
    g.tap(engine::KeyCode::I);
    g.w().stepSeconds(1.0);
    g.tap(engine::KeyCode::Space);
    d.start = MapOrigin::localToWorld(truck.transform()->position());
    auto wheels = truck.gameObject()->getComponentsInChildren<engine::WheelBase>();
    g.w().input().pressKey(engine::KeyCode::W);
    for (int i = 0; i < int(seconds * 60); ++i) {
        g.w().step(1);
        for (engine::WheelBase* wheel : wheels) {
            if (!wheel->isGrounded()) continue;
            ++d.grounded;
            if (roadUnder(*wheel)) ++d.onRoad;
        }
    }
    g.w().input().releaseKey(engine::KeyCode::W);
    d.end = MapOrigin::localToWorld(truck.transform()->position());
    return d;
}

}  // namespace test
