#pragma once
// Driving the starter truck along a road in the running game: the player gets in at its door, starts
// it, lets off the parking brake and holds the throttle, while every grounded wheel is asked whether
// it rolls on a road element's surface.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

#include "core/input/InputManager.h"
#include "core/runtime/MapOrigin.h"
#include "engine/physics/Rigidbody.h"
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

// Drives the seated truck along a path of scene points through the on-screen controls' virtual
// axes (the steering wheel's "Steer+" / "Steer-" and the pedals' "Thrust+" / "Brake+"): it steers
// for a point a little way ahead on the path, slows for bends and for the goal, and stops on the
// goal. The path is asked for every frame, so a route that the GPS renews is followed as it is; the
// goal and the distance driven are kept in map coordinates, as the scene's origin moves with the
// player.
struct RouteFollower {
    Game& g;
    DrivableVehicle& truck;
    float cruise = 10.0f;        // m/s on straight road
    float bend = 4.0f;           // m/s for a sharp bend
    float stopWithin = 2.0f;     // metres from the goal that count as on it
    float metres = 0.0f;         // driven so far
    int onRoad = 0, grounded = 0;  // wheel contacts, and those on a road surface

    static float flat(engine::Vector3 v) { return std::hypot(v.x, v.z); }

    void axes(float steer, float thrust, float brake) {
        InputManager* m = InputManager::instance;
        if (!m) return;
        m->setAxisValue("Steer+", std::max(0.0f, steer));
        m->setAxisValue("Steer-", std::max(0.0f, -steer));
        m->setAxisValue("Thrust+", thrust);
        m->setAxisValue("Brake+", brake);
    }
    void release() { axes(0.0f, 0.0f, 0.0f); }

    // Follows `path` until the truck stands still on `goal` or `until` holds (true), or gives up
    // after `wallSeconds` of wall-clock time or when the truck has been stuck for a simulated minute
    // (false).
    bool drive(const std::function<std::vector<engine::Vector3>()>& path, engine::Vector3D goalOnMap, double wallSeconds = 600.0,
               const std::function<bool()>& until = {}) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(wallSeconds);
        auto wheels = truck.gameObject()->getComponentsInChildren<engine::WheelBase>();
        engine::Vector3D last = MapOrigin::localToWorld(truck.transform()->position());
        int still = 0;
        while (std::chrono::steady_clock::now() < deadline) {
            if (until && until()) return true;
            engine::Transform* t = truck.transform();
            const engine::Vector3 at = t->position();
            const engine::Vector3 goal = MapOrigin::worldToLocal(goalOnMap);
            const float speed = truck.body ? truck.body->velocity().magnitude() : 0.0f;
            const engine::Vector3D here = MapOrigin::localToWorld(at);
            metres += std::hypot(float(here.x - last.x), float(here.z - last.z));
            last = here;
            const float toGoal = flat(goal - at);
            const engine::Vector3 local = t->inverseTransformPoint(goal);
            if ((toGoal < stopWithin || (toGoal < 6.0f && local.z < 0.0f)) && speed < 0.3f) {
                axes(0.0f, 0.0f, 1.0f);
                return true;
            }
            // The point to steer for: a look-ahead along the path past its nearest point, the goal
            // itself once it is near.
            engine::Vector3 aim = goal;
            const float ahead = std::clamp(speed * 1.6f, 9.0f, 22.0f);
            const std::vector<engine::Vector3> points = toGoal > ahead ? path() : std::vector<engine::Vector3>();
            if (points.size() >= 2) {
                // From the truck's foot on the nearest stretch of the path, `ahead` metres on.
                std::size_t nearest = 0;
                float best = 1e30f, along = 0.0f;
                for (std::size_t i = 0; i + 1 < points.size(); ++i) {
                    const engine::Vector3 d = points[i + 1] - points[i];
                    const float len2 = d.x * d.x + d.z * d.z;
                    const float u = len2 > 0.0f ? std::clamp(((at.x - points[i].x) * d.x + (at.z - points[i].z) * d.z) / len2, 0.0f, 1.0f) : 0.0f;
                    const float off = flat(points[i] + d * u - at);
                    if (off < best) {
                        best = off;
                        nearest = i;
                        along = u;
                    }
                }
                float left = ahead;
                engine::Vector3 from = points[nearest] + (points[nearest + 1] - points[nearest]) * along;
                for (std::size_t i = nearest; i + 1 < points.size(); ++i) {
                    const float step = flat(points[i + 1] - from);
                    if (step >= left) {
                        aim = from + (points[i + 1] - from) * (left / step);
                        left = 0.0f;
                        break;
                    }
                    left -= step;
                    from = points[i + 1];
                }
                if (left > 0.0f) aim = goal;  // past the path's end the goal leads
            }
            const engine::Vector3 to = t->inverseTransformPoint(aim);
            const float angle = std::atan2(to.x, std::max(to.z, 0.1f));  // > 0: the aim lies to the right
            // Positive steering turns left.
            const float steer = std::clamp(-angle * 2.2f, -1.0f, 1.0f);
            float target = cruise + (bend - cruise) * std::min(1.0f, std::fabs(angle) / 0.5f);
            target = std::min(target, std::sqrt(2.0f * 0.9f * std::max(0.0f, toGoal - stopWithin * 0.5f)) + 0.4f);
            if (toGoal < stopWithin || (local.z < 0.0f && toGoal < 6.0f)) target = 0.0f;
            const float thrust = std::clamp((target - speed) * 0.4f, 0.0f, 1.0f);
            const float brake = speed > target + 0.5f ? std::clamp((speed - target) * 0.5f, 0.2f, 1.0f) : (target == 0.0f ? 1.0f : 0.0f);
            axes(steer, thrust, brake);
            g.w().step(1);
            for (engine::WheelBase* wheel : wheels) {
                if (!wheel->isGrounded()) continue;
                ++grounded;
                if (roadUnder(*wheel)) ++onRoad;
            }
            still = speed < 0.2f && toGoal > stopWithin ? still + 1 : 0;
            if (still > 60 * 60) break;
        }
        release();
        return false;
    }
};

}  // namespace test
