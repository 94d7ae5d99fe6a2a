// The crash sound on the starter combination as the fleet makes it, on real physics: what the bodies
// give each other while they land after the spawn and while the tractor turns against its trailer is
// no crash; running into a wall is.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/support/FakeHosts.h"
#include "tests/vehicles/UnitFixture.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"

using namespace vehicle_test;

namespace {

// The largest impulse of a collision's first step that the body it sits on received.
class ImpulseRecorder : public Cloneable<ImpulseRecorder> {
public:
    float largest = 0.0f;
    int collisions = 0;
    void onCollisionEnter(const Collision& c) override {
        largest = std::max(largest, c.impulse.magnitude());
        ++collisions;
    }
};

// The starter combination the fleet gives a new profile, lined up on flat ground, with the game's input
// manager; the crash sounds it asks for are counted.
struct StarterOnGround {
    UnitWorld uw;
    InputManager* input = nullptr;
    DrivableVehicle* tractor = nullptr;
    VehicleUnit* trailer = nullptr;
    ImpulseRecorder* impulses = nullptr;
    int crashes = 0;

    // The application's sounds, counted.
    struct Sounds : VehicleHost::Null {
        int* crashes = nullptr;
        void playSound(std::string_view sound, Vector3) override {
            if (sound == "CarCrash") ++*crashes;
        }
    };

    StarterOnGround() {
        test::installHost<VehicleHost, Sounds>().crashes = &crashes;
        ground();
        input = inputManager();
        GameObject* o = uw.w.create("VehicleFleet");
        o->setActive(false);
        auto* fleet = o->addComponent<VehicleFleet>();
        EXPECT_TRUE(fleet->configure(VehicleFleet::configPath));
        o->setActive(true);
        // A new profile: the fleet gives the starter and brings it out, as on a first start.
        uw.w.step();
        EXPECT_EQ(fleet->vehiclesInstances.size(), 1u);
        VehicleSet* set = fleet->vehiclesInstances.empty() ? nullptr : fleet->vehiclesInstances.front().get();
        EXPECT_TRUE(set && set->part(0) && set->part(1));
        if (!set || !set->part(0) || !set->part(1)) return;
        tractor = dynamic_cast<DrivableVehicle*>(set->part(0));
        trailer = set->part(1);
        if (tractor) impulses = tractor->gameObject()->addComponent<ImpulseRecorder>();
    }
    void drive(float thrust, float brake, float steer) { vehicle_test::drive(input, thrust, brake, steer); }
};

}  // namespace

TEST(CrashSound, LandingAfterTheSpawnAndTurningAgainstTheTrailerMakeNoCrash) {
    StarterOnGround k;
    ASSERT_TRUE(k.tractor && k.trailer && k.impulses);
    ASSERT_GT(k.tractor->getComponent<Rigidbody>()->mass(), 5000.0f) << "masses in kilograms";
    k.uw.w.stepSeconds(3.0);
    ASSERT_EQ(k.tractor->towedUnit(), k.trailer);
    EXPECT_LT(k.impulses->largest, DrivableVehicle::crashImpulse);
    EXPECT_EQ(k.crashes, 0) << "landing after the spawn";

    // A full-lock circle, then backing up the other way until the trailer folds in.
    k.tractor->enterAsPlayer();
    k.tractor->controller->engineOn();
    k.tractor->s->setBool("handbrake", false);
    k.drive(0.5f, 0.0f, 1.0f);
    k.uw.w.stepSeconds(20.0);
    k.drive(0.0f, 1.0f, 0.0f);
    k.uw.w.stepSeconds(3.0);
    k.tractor->toggleReverse();
    k.drive(0.6f, 0.0f, -1.0f);
    k.uw.w.stepSeconds(12.0);
    EXPECT_EQ(k.tractor->towedUnit(), k.trailer);
    EXPECT_LT(k.impulses->largest, DrivableVehicle::crashImpulse);
    EXPECT_EQ(k.crashes, 0) << "the tractor turning against its trailer";
}

// Rolling into a wall, brakes off, from 8 m ahead of the bumper: a walking-pace touch is no crash; from
// town speed up to the top speed it is.
TEST(CrashSound, RunningIntoAWallIsACrash) {
    struct Case {
        float kmh;
        bool crash;
    };
    for (Case c : {Case{3.0f, false}, Case{30.0f, true}, Case{50.0f, true}, Case{90.0f, true}}) {
        SCOPED_TRACE(c.kmh);
        StarterOnGround k;
        ASSERT_TRUE(k.tractor && k.trailer && k.impulses);
        k.uw.w.stepSeconds(3.0);
        GameObject* wall = GameObject::create("Wall");
        wall->transform()->setPosition(k.tractor->transform()->position() + Vector3(0, 2, 12));
        wall->addComponent<BoxCollider>()->setSize({20, 4, 1});
        k.tractor->s->setBool("handbrake", false);
        for (VehicleUnit* u : {static_cast<VehicleUnit*>(k.tractor), k.trailer})
            u->getComponent<Rigidbody>()->setVelocity({0, 0, c.kmh / 3.6f});
        k.impulses->largest = 0.0f;
        k.impulses->collisions = 0;
        k.uw.w.stepSeconds(c.kmh < 10.0f ? 12.0 : 3.0);
        EXPECT_LT(k.tractor->transform()->position().z, wall->transform()->position().z) << "stopped by the wall";
        EXPECT_EQ(k.crashes > 0, c.crash);
    }
}
