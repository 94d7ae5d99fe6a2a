// One physics step of an 18-wheel combination (the 4x2 tractor with twin rear tyres and the
// three-axle semitrailer, 6 + 12 wheels): the game's side (drive models, wheels, anti-roll bars) in
// microseconds and heap allocations per step, and the whole fixed step with the engine's physics.
// Allocations are counted by replacing the global operator new of this program.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <new>
#include <vector>

#include "content/vehicles/VehicleTemplates.h"
#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/Paths.h"
#include "engine/physics/ConfigurableJoint.h"
#include "engine/physics/ForceWheel.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/resources/Resources.h"
#include "vehicles/unit/AntiRollBar.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/unit/VehicleWheel.h"

namespace {
// Counting is switched on only around the timed loops, so building the scene and printing the
// results stay out of the figures. Both variables are atomic because operator new may be called
// from any thread, and relaxed order is enough for a plain tally.
std::atomic<bool> gCounting{false};
std::atomic<long> gAllocations{0};

// A request for 0 bytes becomes 1 byte, because malloc(0) may return null, which would be taken
// here for a failed allocation and thrown as bad_alloc.
void* counted(std::size_t size) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void* countedAligned(std::size_t size, std::align_val_t align) {
    if (gCounting.load(std::memory_order_relaxed)) gAllocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(align);
    // aligned_alloc wants a size that is a multiple of the alignment, so it is rounded up: 100
    // bytes at alignment 64 give (100 + 63) / 64 = 1 whole multiple after the 64 already covered,
    // that is 2 * 64 = 128.
    if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
    throw std::bad_alloc();
}
}  // namespace

// The whole family of new and delete is replaced together. The forms of new end in malloc or
// aligned_alloc, so the forms of delete can all end in free; leaving one out could pair memory
// from one allocator with another's release.
void* operator new(std::size_t size) { return counted(size); }
void* operator new[](std::size_t size) { return counted(size); }
// The nothrow form must report failure as null. An exception leaving this noexcept function would
// end the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return counted(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& t) noexcept { return operator new(size, t); }
void* operator new(std::size_t size, std::align_val_t a) { return countedAligned(size, a); }
void* operator new[](std::size_t size, std::align_val_t a) { return countedAligned(size, a); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

using namespace engine;

namespace {

// The combination rolling on flat ground at about 40 km/h under part throttle, coupled at the fifth
// wheel by a joint (the coupling itself comes with the trailer code).
struct Combination {
    std::unique_ptr<Runtime> runtime;
    DrivableVehicle* tractor = nullptr;
    VehicleUnit* trailer = nullptr;
    std::vector<SuspendedWheel*> wheels;
    std::vector<AntiRollBar*> bars;

    // The runtime is made before the first object, and its fixed clock of 0.02 s matches the step
    // that fullStep simulates.
    Combination() {
        Log::setEcho(false);
        Resources::addFileRoot(OPENHAUL_CONTENT_DIR);
        runtime = std::make_unique<Runtime>(std::make_unique<FixedStepClock>(0.02));
        constexpr int n = 65;
        constexpr float size = 4000.0f;
        GameObject* ground = GameObject::create("Ground");
        // The field is shifted by half its size, so the combination starts near its middle with
        // about 2000 m of ground on each side. 65 samples per side make 64 cells of 62.5 m.
        ground->transform()->setPosition({-size / 2, 0, -size / 2});
        ground->addComponent<HeightfieldCollider>()->setHeights(n, size, size, std::make_shared<std::vector<float>>(n * n, 0.0f));

        GameObject* t = instantiate(Resources::load<GameObject>(VehicleTemplates::partPath("Tractor4x2")), {0, 0.3f, 0},
                                    Quaternion::identity());
        // Fifth wheel 1.6 m behind the tractor's middle, kingpin 5.6 m ahead of the trailer's.
        GameObject* s = instantiate(Resources::load<GameObject>(VehicleTemplates::partPath("Semitrailer3Axle")), {0, 0.3f, -7.2f},
                                    Quaternion::identity());
        tractor = t->getComponent<DrivableVehicle>();
        trailer = s->getComponent<VehicleUnit>();
        auto* joint = s->addComponent<ConfigurableJoint>();
        joint->setConnectedBody(t->getComponent<Rigidbody>());
        // The anchor is in the trailer's space: z is -7.2 + 5.6 = -1.6, which is the fifth wheel's
        // place behind the tractor, and y is 0.3 + 1.2 = 1.5 m above the ground.
        joint->setAnchor({0, 1.2f, 5.6f});
        joint->setAxis({1, 0, 0});
        joint->setSecondaryAxis({0, 1, 0});
        // The kingpin cannot slide in any direction. With X as the axis and Y as the secondary
        // axis, the trailer may pitch 10 degrees either way, yaw freely in bends and roll 3
        // degrees.
        joint->setXMotion(ConfigurableJointMotion::Locked);
        joint->setYMotion(ConfigurableJointMotion::Locked);
        joint->setZMotion(ConfigurableJointMotion::Locked);
        joint->setAngularXMotion(ConfigurableJointMotion::Limited);
        joint->setAngularXLimits(-10.0f, 10.0f);
        joint->setAngularYMotion(ConfigurableJointMotion::Free);
        joint->setAngularZMotion(ConfigurableJointMotion::Limited);
        joint->setAngularZLimit(3.0f);
        for (int i = 0; i < 120; ++i) runtime->runFrame();  // wake, settle
        // The parts are gathered once into flat lists, so the measured steps don't pay for
        // searching the object trees.
        for (GameObject* o : {t, s}) {
            for (auto* w : o->getComponentsInChildren<SuspendedWheel>()) wheels.push_back(w);
            for (auto* b : o->getComponentsInChildren<AntiRollBar>()) bars.push_back(b);
        }
        tractor->controller->engineOn();
        tractor->s->setBool("handbrake", false);
        // The step limit ends the run-up after 1500 * 0.02 = 30 simulated seconds even if 40 km/h
        // is never reached.
        for (int i = 0; i < 1500 && tractor->s->getFloat("Speed", 0) < 40.0f; ++i) fullStep(0.7f);
    }

    // What the game does in one physics step for the combination.
    void gameStep(float thrust) {
        // Both drive models run before the wheels, and the wheels before the anti-roll bars. The
        // trailer's model gets no thrust. Nothing here advances the physics world, so this call
        // alone doesn't move the bodies.
        tractor->driveStep(thrust, 0.0f, 0.05f, false);
        trailer->controller->driveStep(0.0f, 0.0f, 0.0f, false);
        for (auto* w : wheels) w->fixedUpdate();
        for (auto* b : bars) b->fixedUpdate();
    }
    void fullStep(float thrust) {
        gameStep(thrust);
        PhysicsWorld::get().simulate(0.02f);
    }
};

// Built on the first call and then shared by both benchmarks, so speed, fuel and state carry over
// from one run to the next. Each benchmark calls it before its timed loop, which keeps the long
// run-up out of the timing.
Combination& combination() {
    static Combination c;
    return c;
}

// Must be called with counting off, since the counters and the printing may allocate themselves.
// The library may run a benchmark several times to find its iteration count, so the line can be
// printed more than once.
void report(benchmark::State& state, const char* name, long allocations) {
    double perStep = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["allocs/step"] = perStep;
    state.counters["wheels"] = static_cast<double>(combination().wheels.size());
    std::printf("%s: %ld heap allocations in %lld steps (%.2f per step)\n", name, allocations,
                static_cast<long long>(state.iterations()), perStep);
}

void BM_DriveModelAndWheelsStep(benchmark::State& state) {
    Combination& c = combination();
    c.tractor->setFuel(c.tractor->maxFuel);
    c.gameStep(0.7f);  // first use of every state key
    // The tally is reset on each entry, because this function can be run again with a different
    // number of iterations and the earlier count would be added to it.
    gAllocations = 0;
    gCounting = true;
    for (auto _ : state) c.gameStep(0.7f);
    gCounting = false;
    report(state, "drive models and wheels", gAllocations.load());
    state.SetLabel("us per step: 2 drive models, 18 wheels, anti-roll bars");
}
BENCHMARK(BM_DriveModelAndWheelsStep)->Unit(benchmark::kMicrosecond);

void BM_FullStepWithPhysics(benchmark::State& state) {
    Combination& c = combination();
    c.tractor->setFuel(c.tractor->maxFuel);  // the step above burnt it without moving
    // Here the count also takes in the physics engine's allocations, as far as they go through
    // operator new; direct malloc calls are not seen.
    gAllocations = 0;
    gCounting = true;
    for (auto _ : state) c.fullStep(0.7f);
    gCounting = false;
    report(state, "whole fixed step", gAllocations.load());
    state.SetLabel("us per step: the above and the engine's physics step");
    // The highest sub-step count over all wheels, read from the last step only. A wheel may have a
    // collider, a physics wheel or neither, so each is checked before it is asked.
    int substeps = 0;
    for (auto* w : c.wheels) {
        if (w->collider) substeps = std::max(substeps, w->collider->lastSubsteps());
        if (auto* vw = dynamic_cast<VehicleWheel*>(w); vw && vw->physicsWheel)
            substeps = std::max(substeps, vw->physicsWheel->lastSubsteps());
    }
    std::printf("combination at %.1f km/h, engine %.0f rpm in gear %d, %d tyre sub-steps\n", c.tractor->s->getFloat("Speed", 0),
                c.tractor->controller->rpm, c.tractor->controller->currentGear(), substeps);
}
BENCHMARK(BM_FullStepWithPhysics)->Unit(benchmark::kMicrosecond);


}  // namespace

BENCHMARK_MAIN();
