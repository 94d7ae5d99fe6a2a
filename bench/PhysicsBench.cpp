// Physics costs: one step with 1, 10 and 50 ten-wheel vehicles on a height field (our ray-cast
// wheels beside Bullet's own btRaycastVehicle with the same bodies, as the reference), and rays
// against a 1 km x 1 km height field with 2000 boxes. Both sides print how many of their wheels stand
// on the ground, and the end prints our step time as a ratio of the reference's.
#include <benchmark/benchmark.h>

#include <chrono>

#include <btBulletDynamicsCommon.h>
#include <BulletCollision/CollisionShapes/btHeightfieldTerrainShape.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"

using namespace engine;

namespace {

// Microseconds per step by side (0 ours, 1 reference) and vehicle count, for the ratios at the end.
std::map<int, double> gStepUs[2];

// Call it after the timed loop, when iterations() holds the number of passes that the duration
// covers.
double usPerIteration(const benchmark::State& state, std::chrono::steady_clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count() / static_cast<double>(state.iterations());
}

// 257 samples a side make 256 cells, so over 1000 m a cell is 3.90625 m wide.
constexpr int kRes = 257;
constexpr float kTile = 1000.0f;

// Row by row, z * kRes + x, with the waves running over sample indices, not metres. A sine times a
// cosine stays within 1, so heights stay within -2 and 2, the bounds the Bullet shape is given;
// change the factor and those must change too.
std::shared_ptr<std::vector<float>> rollingHeights() {
    auto h = std::make_shared<std::vector<float>>(kRes * kRes);
    for (int z = 0; z < kRes; ++z)
        for (int x = 0; x < kRes; ++x)
            (*h)[z * kRes + x] = 2.0f * std::sin(x * 0.05f) * std::cos(z * 0.04f);
    return h;
}

// Start places, 40 to a row, 20 m apart in x and 30 m in z: vehicle 45 gets x = -400 + 20 * 5 =
// -300, z = -400 + 30 = -370. The 12 m long bodies do not overlap, and y = 4 puts them above the
// highest ground, so they drop at first.
Vector3 slot(int i) { return {-400.0f + 20.0f * (i % 40), 4.0f, -400.0f + 30.0f * (i / 40)}; }

// Ten wheels: five axles of a 12 m, 20 t truck.
float axleZ(int a) { return 5.0f - 2.5f * a; }

// Both engine benchmarks build on this; with 0 vehicles it leaves the bare ground for the rays.
// The caller has to hold the returned runtime for as long as it uses the world.
std::unique_ptr<Runtime> engineScene(int vehicles) {
    Log::setEcho(false);
    auto rt = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(0.02));
    GameObject* tile = GameObject::create("Tile");
    // Moved by half its size so that the tile covers -500 to 500, the same ground as Bullet's
    // height field, which is centred on its body.
    tile->transform()->setPosition({-kTile / 2, 0, -kTile / 2});
    tile->addComponent<HeightfieldCollider>()->setHeights(kRes, kTile, kTile, rollingHeights());
    for (int i = 0; i < vehicles; ++i) {
        GameObject* g = GameObject::create("Truck");
        g->transform()->setPosition(slot(i));
        g->addComponent<BoxCollider>()->setSize({2.5f, 1.5f, 12.0f});
        auto* rb = g->addComponent<Rigidbody>();
        rb->setMass(20000.0f);
        for (int a = 0; a < 5; ++a)
            for (float side : {-1.1f, 1.1f}) {
                GameObject* wo = GameObject::create("Wheel", g->transform());
                wo->transform()->setLocalPosition({side, -0.5f, axleZ(a)});
                auto* w = wo->addComponent<WheelCollider>();
                w->radius = 0.5f;
                w->mass = 60.0f;
                w->suspensionSpring = {200000.0f, 20000.0f, 0.5f};
                // Driven against held brakes: every wheel works each step and nobody drives off the tile.
                w->motorTorque = a >= 3 ? 3000.0f : 0.0f;
                // The brake outweighs the 3000 of drive torque. Over the 0.5 radius the two
                // torques become 6000 and 40000, the numbers given to the reference's wheels.
                w->brakeTorque = 20000.0f;
                w->configureVehicleSubsteps(16.0f, 16, 8);
            }
    }
    return rt;
}

void BM_StepEngineWheels(benchmark::State& state) {
    auto rt = engineScene(static_cast<int>(state.range(0)));
    auto& world = PhysicsWorld::get();
    // One simulated second before the clock starts, for the trucks to fall and settle, so the drop
    // is not timed.
    for (int i = 0; i < 50; ++i) world.simulate(0.02f);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) world.simulate(0.02f);
    // The library may call this function several times while it looks for an iteration count. Each
    // call overwrites the entry, so the last one is what main prints.
    gStepUs[0][static_cast<int>(state.range(0))] = usPerIteration(state, std::chrono::steady_clock::now() - start);
    // Counted after the timed steps. With 50 vehicles there are 500 wheels; a step time compares
    // fairly with the reference only if similar numbers stand on the ground.
    int grounded = 0, wheels = 0, substeps = 0;
    for (auto* w : findObjectsOfType<WheelCollider>()) {
        ++wheels;
        grounded += w->isGrounded() ? 1 : 0;
        substeps = std::max(substeps, w->lastSubsteps());
    }
    state.counters["grounded"] = grounded;
    state.SetLabel("us per step, " + std::to_string(state.range(0)) + " ten-wheel vehicles, " + std::to_string(grounded) +
                   "/" + std::to_string(wheels) + " wheels grounded, " + std::to_string(substeps) + " tyre sub-steps");
}
BENCHMARK(BM_StepEngineWheels)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// The reference: the same bodies on Bullet's btRaycastVehicle.
struct BulletScene {
    // Declaration order matters: the dispatcher takes the address of config, and the world takes
    // the addresses of all four members before it. Destruction runs the other way, so the world
    // goes before the parts it points to.
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    // The Bullet shape keeps a pointer to the samples and does not copy them, so this must be
    // declared before ground and outlive it.
    std::shared_ptr<std::vector<float>> heights = rollingHeights();
    std::unique_ptr<btHeightfieldTerrainShape> ground;
    // A static rigid body: btDefaultVehicleRaycaster's rays hit rigid bodies only.
    std::unique_ptr<btRigidBody> groundObject;
    // Bullet takes half extents: this is the same 2.5 x 1.5 x 12 box as the engine's truck.
    btBoxShape chassisShape{btVector3(1.25f, 0.75f, 6.0f)};
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;

    explicit BulletScene(int n) {
        // The 1 selects y as the up axis. Bullet centres the shape between the two height bounds,
        // so -2 and 2 keep a sample of 0 at y = 0.
        ground = std::make_unique<btHeightfieldTerrainShape>(kRes, kRes, heights->data(), -2.0f, 2.0f, 1, false);
        ground->setLocalScaling(btVector3(kTile / (kRes - 1), 1, kTile / (kRes - 1)));
        ground->buildAccelerator();
        // Mass 0 is what makes a Bullet body static. Without a motion state or a start transform
        // it sits at the origin.
        groundObject = std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, ground.get(), btVector3(0, 0, 0)));
        world.addRigidBody(groundObject.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);
        tuning.m_suspensionStiffness = 20.0f;
        tuning.m_suspensionDamping = 2.3f;
        tuning.m_suspensionCompression = 4.4f;
        tuning.m_frictionSlip = 1.0f;
        tuning.m_maxSuspensionForce = 1e6f;
        for (int i = 0; i < n; ++i) {
            btVector3 inertia;
            chassisShape.calculateLocalInertia(20000.0f, inertia);
            Vector3 p = slot(i);
            btRigidBody::btRigidBodyConstructionInfo info(20000.0f, nullptr, &chassisShape, inertia);
            // With no motion state, the body takes its start place from this transform.
            info.m_startWorldTransform.setOrigin(btVector3(p.x, p.y, p.z));
            auto body = std::make_unique<btRigidBody>(info);
            // Braked trucks standing still would otherwise be put to sleep, and the reference
            // would then be timed doing almost nothing.
            body->setActivationState(DISABLE_DEACTIVATION);
            world.addRigidBody(body.get());
            auto v = std::make_unique<btRaycastVehicle>(tuning, body.get(), raycaster.get());
            // Axis indices: x is right, y is up, z is forward, which fits wheels spread in x and
            // axles in z.
            v->setCoordinateSystem(0, 1, 2);
            for (int a = 0; a < 5; ++a)
                for (float side : {-1.1f, 1.1f}) {
                    v->addWheel(btVector3(side, -0.5f, axleZ(a)), btVector3(0, -1, 0), btVector3(-1, 0, 0), 0.3f, 0.5f,
                                tuning, a == 0);
                    // getNumWheels() - 1 is the wheel just added. As on the engine side, the two
                    // rear axles are driven, those at z = -2.5 and -5.
                    if (a >= 3) v->applyEngineForce(6000.0f, v->getNumWheels() - 1);
                    v->setBrake(40000.0f, v->getNumWheels() - 1);
                }
            world.addAction(v.get());
            // The world and the vehicle hold raw pointers to the body. Moving the unique_ptr, or
            // the vector growing, leaves the body itself where it is.
            bodies.push_back(std::move(body));
            vehicles.push_back(std::move(v));
        }
    }
    // vehicles and bodies are declared after world and so are destroyed before it; they must be
    // taken out first, or the world would be left with dangling pointers.
    ~BulletScene() {
        for (auto& v : vehicles) world.removeAction(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(groundObject.get());
    }
};

void BM_StepBulletRaycastVehicle(benchmark::State& state) {
    BulletScene scene(static_cast<int>(state.range(0)));
    // With 0 as the maximum of sub-steps, Bullet makes exactly one step of the given time, without
    // saving up a remainder, which matches one simulate(0.02f).
    for (int i = 0; i < 50; ++i) scene.world.stepSimulation(0.02f, 0, 0.02f);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) scene.world.stepSimulation(0.02f, 0, 0.02f);
    gStepUs[1][static_cast<int>(state.range(0))] = usPerIteration(state, std::chrono::steady_clock::now() - start);
    int grounded = 0, wheels = 0;
    for (auto& v : scene.vehicles)
        for (int i = 0; i < v->getNumWheels(); ++i) {
            ++wheels;
            grounded += v->getWheelInfo(i).m_raycastInfo.m_isInContact ? 1 : 0;
        }
    state.counters["grounded"] = grounded;
    state.SetLabel("us per step, " + std::to_string(state.range(0)) + " ten-wheel vehicles (reference), " +
                   std::to_string(grounded) + "/" + std::to_string(wheels) + " wheels grounded");
}
BENCHMARK(BM_StepBulletRaycastVehicle)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond);

// 10 000 rays straight down and slanted across the tile, with 2000 boxes standing on it.
void BM_RaycastsHeightfieldAndBoxes(benchmark::State& state) {
    auto rt = engineScene(0);
    // The fixed seed gives the same boxes and rays each time the function runs.
    Random::State rnd(7);
    for (int i = 0; i < 2000; ++i) {
        GameObject* g = GameObject::create("Box");
        g->transform()->setPosition({rnd.range(-480.0f, 480.0f), 2.0f, rnd.range(-480.0f, 480.0f)});
        g->addComponent<BoxCollider>()->setSize({2, 2, 2});
    }
    auto& world = PhysicsWorld::get();
    // No step is simulated here, so the boxes' places are handed to the physics world explicitly
    // before the rays ask for them.
    world.syncTransforms();
    std::vector<Vector3> origins, dirs;
    for (int i = 0; i < 10000; ++i) {
        // Rays are prepared outside the timed loop. The most slanted one needs about 64 m to fall
        // from 50 to -2, well within the 200 m limit. It drifts up to 26 m sideways on the way, so
        // one starting near 490 can leave the tile and miss.
        origins.push_back({rnd.range(-490.0f, 490.0f), 50.0f, rnd.range(-490.0f, 490.0f)});
        dirs.push_back(Vector3(rnd.range(-0.5f, 0.5f), -1.0f, rnd.range(-0.5f, 0.5f)).normalized());
    }
    int hits = 0;
    for (auto _ : state) {
        RaycastHit hit;
        for (int i = 0; i < 10000; ++i) hits += world.raycast(origins[i], dirs[i], hit, 200.0f) ? 1 : 0;
    }
    benchmark::DoNotOptimize(hits);
    // One iteration casts 10 000 rays, so items per second reads as rays per second.
    state.SetItemsProcessed(state.iterations() * 10000);
    state.SetLabel("rays per second (items)");
}
BENCHMARK(BM_RaycastsHeightfieldAndBoxes)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Pairs the two sides by vehicle count. A count that was filtered out on the reference side
    // prints no line.
    for (auto& [n, ours] : gStepUs[0])
        if (auto it = gStepUs[1].find(n); it != gStepUs[1].end() && it->second > 0)
            std::printf("step with %2d ten-wheel vehicles: %8.1f us, reference %8.1f us: %.2fx (goal <= 1.0x)\n", n, ours,
                        it->second, ours / it->second);
    return 0;
}
