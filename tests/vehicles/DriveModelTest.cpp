// The drive model and its gearbox on fake wheels: no tyre physics, exact numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/Quaternion.h"
#include "tests/vehicles/DriveRig.h"

using namespace vehicle_test;
using engine::Quaternion;
using engine::Vector3;

TEST(DriveModel, EngineSpeedIsTheSlowestDrivenWheelOverTheirCountTimesTheRatios) {
    DriveRig r(2, 2);
    r.c->differentialRatio = 4.0f;
    r.c->gears[1].gearRatio = 5.0f;
    r.engineRunning(1);
    r.setWheelRpm(200.0f);
    // Counted as driven, this wheel would be the slowest and pull the engine down to 10 / 2 x 4 x
    // 5 = 100 rpm.
    r.rolling[0]->rpm = 10.0f;  // rolling wheels do not count
    r.run(0.0f);
    // 200 rpm over 2 driven wheels, times 4 and 5: 2000.
    EXPECT_FLOAT_EQ(r.c->rpm, 2000.0f);
    EXPECT_FLOAT_EQ(r.state->getFloat("RPM", 0), 2000.0f);
    // The slower wheel now gives 100 / 2 x 4 x 5 = 1000; an average of the two would give 1500.
    r.driven[1]->rpm = 100.0f;
    r.run(0.0f);
    EXPECT_FLOAT_EQ(r.c->rpm, 1000.0f) << "the slowest driven wheel decides";
    // Reverse and neutral use the ratio of index 0; never below the idle speed.
    r.c->gears[0].gearRatio = 2.0f;
    r.box->gear = -1;
    r.run(0.0f);
    // In reverse the ratio 2 of index 0 stands in for the 5 of first gear: 400 rpm, with a
    // positive sign.
    EXPECT_FLOAT_EQ(r.c->rpm, 100.0f / 2 * 4 * 2);
    r.setWheelRpm(0.0f);
    r.run(0.0f);
    EXPECT_FLOAT_EQ(r.c->rpm, r.c->minEngineRPM);
}

TEST(DriveModel, BrakeTorquePriorities) {
    // The table fixes who sets the brake torque: parking brake over pedal, pedal over road limit,
    // road limit over engine limiter. The winner replaces the others; nothing is added up.
    struct Case {
        const char* what;
        float wheelRpm, kmh, brake;
        bool handbrake;
        float expectedBrake;
        bool drives;
    };
    // Engine-speed limiter 2000 rpm at 0.1 per rpm, road limit 120 km/h, pedal 5000, parking brake 3000.
    const Case cases[] = {
        {"free road", 1000, 50, 0, false, 0, true},
        {"engine over speed", 2200, 50, 0, false, 20, false},
        {"road speed over the limit", 1000, 130, 0, false, 10, false},
        {"road limit replaces the engine limiter", 2200, 130, 0, false, 10, false},
        {"pedal replaces the road limit", 1000, 130, 0.5f, false, 2500, false},
        {"pedal without limits", 1000, 50, 0.5f, false, 2500, true},
        {"parking brake wins over a stronger pedal", 1000, 50, 1.0f, true, 3000, true},
    };
    // With the single driven wheel here the engine turns as fast as the wheel, so 2200 rpm is 200
    // over the limit and brakes with 200 x 0.1 = 20. Half the pedal gives 0.5 x 5000 = 2500.
    for (const Case& k : cases) {
        DriveRig r;
        r.engineRunning(1);
        r.setWheelRpm(k.wheelRpm);
        // The table is in km/h and the rig takes m/s: 130 km/h is about 36.1 m/s.
        r.setSpeed(k.kmh / 3.6f);
        r.run(1.0f, k.brake, 0.0f, k.handbrake);
        EXPECT_NEAR(r.c->lastBrakeTorque(), k.expectedBrake, 0.05f) << k.what;
        // The two speed limits cut the drive and the brakes do not: at 50 km/h it still pushes
        // against pedal or parking brake, while at 130 km/h it stays cut even though the pedal has
        // taken over the brake torque.
        EXPECT_EQ(r.c->lastDriveTorque() > 0.0f, k.drives) << k.what;
        EXPECT_FLOAT_EQ(r.driven[0]->brakeTorque, r.c->lastBrakeTorque()) << k.what;
        EXPECT_FLOAT_EQ(r.rolling[0]->brakeTorque, r.c->lastBrakeTorque()) << "every wheel brakes: " << k.what;
    }
}

TEST(DriveModel, DriveTorqueFollowsThrottleGearAndClutch) {
    DriveRig r;
    r.engineRunning(1);
    r.setWheelRpm(1000.0f);
    r.run(0.5f);
    // Full throttle is worth 1000 in this rig, so half of it gives 500.
    EXPECT_FLOAT_EQ(r.driven[0]->motorTorque, 500.0f);
    EXPECT_FLOAT_EQ(r.rolling[0]->motorTorque, 0.0f) << "only driven wheels get torque";
    r.box->clutch = 0.25f;
    r.run(1.0f);
    // The clutch value is the share withheld: 1000 x (1 - 0.25) = 750. At 0 the whole torque
    // passes, at 1 none.
    EXPECT_FLOAT_EQ(r.driven[0]->motorTorque, 750.0f);
    r.box->gear = -1;
    r.box->clutch = 0.0f;
    r.run(1.0f);
    EXPECT_FLOAT_EQ(r.driven[0]->motorTorque, -1000.0f) << "reverse pushes backwards";
    r.box->gear = 0;
    r.run(1.0f);
    EXPECT_FLOAT_EQ(r.driven[0]->motorTorque, 0.0f) << "neutral";
    // The rig's gears run from 0 to 5; an index beyond them must give no torque rather than read
    // past the list.
    r.box->gear = 6;  // past the gears
    r.run(1.0f);
    EXPECT_FLOAT_EQ(r.driven[0]->motorTorque, 0.0f);
    // Steering: the steered wheels take steerMax x input.
    r.run(0.0f, 0.0f, 0.5f);
    // A steerMax of 30 degrees times an input of 0.5; in this rig the rolling wheel is the steered
    // one.
    EXPECT_FLOAT_EQ(r.rolling[0]->steerAngle, 15.0f);
    EXPECT_FLOAT_EQ(r.driven[0]->steerAngle, 0.0f);
    EXPECT_FLOAT_EQ(r.c->steer, 0.5f);
}

TEST(DriveModel, EmptyTankCutsThrottleAndIdleAndTheEngineStalls) {
    {
        // With fuel the idle floor keeps a running engine alive at standstill.
        DriveRig fuelled;
        fuelled.engineRunning(1);
        fuelled.setWheelRpm(0.0f);
        // Standing wheels alone would give 0 rpm, far below the stall limit of 50, and ten steps
        // leave ample time for a stall to show.
        fuelled.run(0.0f, 0.0f, 0.0f, false, 10);
        EXPECT_TRUE(fuelled.c->isOn);
    }
    DriveRig r;
    r.engineRunning(1);
    // The model learns of the empty tank from this key in the shared state store.
    r.state->setFloat("Fuel", 0.0f);
    r.setWheelRpm(200.0f);
    r.run(1.0f);
    EXPECT_TRUE(r.c->isOn);
    EXPECT_FLOAT_EQ(r.c->rpm, 200.0f) << "no idle floor: the engine follows the wheels";
    EXPECT_FLOAT_EQ(r.c->lastDriveTorque(), 0.0f) << "no throttle without fuel";
    // Below 50 rpm with no fuel the engine goes out. The speed is worked out before the stall is
    // noticed, so it still reads 40 in this step and drops to 0 in the next.
    r.setWheelRpm(40.0f);
    r.run(1.0f);
    EXPECT_FALSE(r.c->isOn) << "stalled below 50 rpm";
    EXPECT_FLOAT_EQ(r.c->rpm, 40.0f) << "the speed stands for the step of the stall";
    r.run(1.0f);
    EXPECT_FLOAT_EQ(r.c->rpm, 0.0f);
}

TEST(DriveModel, AutomaticShiftTable) {
    // The x in the table's remarks starts at 0.02 x (rpm past the threshold + change since
    // lastRpm): for 1600 after 1590 that is 0.02 x (100 + 10) = 2.2. Each gear changed takes the
    // jump of 10 off, towards zero, and the shifting ends once x reaches or crosses zero.
    // Downwards, 900 after 950 gives 0.02 x (-100 - 50) = -3.
    struct Case {
        int gear;
        float rpm, lastRpm;
        int expected;
    };
    // Six gears (0..5), thresholds 1000 / 1500, jump 10, step 0.02 s.
    const Case cases[] = {
        {2, 1600, 1590, 3},  // x = 2.2, then -7.8
        {2, 1900, 1500, 4},  // x = 16, 6, then -4
        {4, 1900, 1500, 5},  // held at the top gear
        {5, 1900, 1500, 5},
        {2, 1500, 1400, 2},  // at the threshold: stays
        {3, 900, 950, 2},    // x = -3, then 7
        {3, 500, 1500, 1},   // x = -30, -20, -10, 0: down through neutral, which puts it in first
        {1, 500, 800, 1},    // first gear is never left downwards
        {-1, 1900, 1500, -1},  // reverse is left alone
    };
    for (const Case& k : cases) {
        DriveRig r(1, 1, true);
        auto* box = static_cast<AutomaticGearbox*>(r.box);
        box->gear = k.gear;
        // Long past the change delay, so the gearbox is free to shift in this very step.
        box->timeSinceShift = 5.0f;
        box->lastRpm = k.lastRpm;
        // Sets the engine speed by hand and steps only the gearbox; a full model step would work
        // it out again from the wheels.
        r.c->rpm = k.rpm;
        box->driveStep(0.0f, 0.0f);
        EXPECT_EQ(box->gear, k.expected) << "gear " << k.gear << " at " << k.rpm << " after " << k.lastRpm;
        // The speed is remembered even when no gear changed, or the next step would measure its
        // change from an old value.
        EXPECT_FLOAT_EQ(box->lastRpm, k.rpm);
    }
}

TEST(DriveModel, AutomaticGearboxWithholdsDriveAfterEveryChangeAndNeverRestsInNeutral) {
    DriveRig r(1, 1, true);
    auto* box = static_cast<AutomaticGearbox*>(r.box);
    box->gearChangeDelay = 0.5f;
    r.c->engineOn();
    EXPECT_EQ(box->gear, 1);
    // A clutch of 1 withholds the whole torque, so the vehicle does not pull away the moment the
    // engine starts.
    EXPECT_FLOAT_EQ(box->clutch, 1.0f);
    r.setWheelRpm(1200.0f);
    int steps = 0;
    // Counts the steps until torque first arrives; the cap of 200 steps, or 4 s, keeps a gearbox
    // that never engages from hanging the test.
    while (r.c->lastDriveTorque() == 0.0f && steps < 200) {
        r.run(1.0f);
        ++steps;
    }
    // The delay of 0.5 s takes 25 steps and the drive comes with the one after, 26 x 0.02 = 0.52;
    // one step either way is accepted.
    EXPECT_NEAR(steps * 0.02f, 0.52f, 0.021f) << "no drive for the change delay";
    // Neutral can be asked for, but the next step puts the automatic gearbox back into first.
    box->setGear(0);
    r.run(1.0f);
    EXPECT_EQ(box->gear, 1);
    box->toggleReverse();
    EXPECT_EQ(box->gear, -1);
    box->toggleReverse();
    EXPECT_EQ(box->gear, 1);
}

// The faults the gearbox and the engine speed must survive: no driven wheel, a speed that is not a
// number, and a jump of 0 (the shift loop would never end).
TEST(DriveModel, NoDrivenWheelsOrBadNumbersNeitherHangNorReachThePhysics) {
    {
        // With no driven wheel there is no slowest one, and the count to divide by is 0.
        DriveRig r(0, 2, true);
        r.c->engineOn();
        r.run(1.0f, 0.0f, 0.0f, false, 200);
        EXPECT_TRUE(std::isfinite(r.c->rpm));
        EXPECT_FLOAT_EQ(r.c->rpm, r.c->minEngineRPM) << "without a driven wheel the engine idles";
        // The brake torque goes to the rolling wheels too, so a bad number would reach the physics
        // through them even without a driven wheel.
        for (auto* w : r.rolling) {
            EXPECT_TRUE(std::isfinite(w->brakeTorque));
            EXPECT_TRUE(std::isfinite(w->motorTorque));
        }
    }
    {
        DriveRig r(1, 1, true);
        r.engineRunning(2);
        r.driven[0]->rpm = std::numeric_limits<float>::infinity();
        r.run(1.0f, 0.0f, 0.0f, false, 100);
        EXPECT_TRUE(std::isfinite(r.c->rpm));
        EXPECT_TRUE(std::isfinite(r.driven[0]->motorTorque));
        EXPECT_TRUE(std::isfinite(r.driven[0]->brakeTorque));
        // Fed to the same rig straight after infinity, so nothing left over from the first bad
        // value may spoil the second run.
        r.driven[0]->rpm = std::numeric_limits<float>::quiet_NaN();
        r.run(1.0f, 0.0f, 0.0f, false, 10);
        EXPECT_TRUE(std::isfinite(r.c->rpm));
    }
    // The shift loop counts down by this jump. From x = 16 a jump of 0 stays at 16 and one of -5
    // climbs to 21, so neither would ever reach zero.
    for (float jump : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
        DriveRig r(1, 1, true);
        auto* box = static_cast<AutomaticGearbox*>(r.box);
        box->jumpGearRPM = jump;
        box->gear = 2;
        box->timeSinceShift = 5.0f;
        box->lastRpm = 1500.0f;
        r.c->rpm = 1900.0f;
        box->driveStep(0.0f, 0.0f);  // would spin for ever
        // With a usable jump of 10 the same speeds go up two gears, to 4, as the shift table has
        // it.
        EXPECT_EQ(box->gear, 3) << "one gear per change with jump " << jump;
        // The change just made started the delay again; without this the downshift would have to
        // wait.
        box->timeSinceShift = 5.0f;
        r.c->rpm = 500.0f;
        box->driveStep(0.0f, 0.0f);
        EXPECT_EQ(box->gear, 2);
    }
    {
        DriveRig r(1, 1, true);
        auto* box = static_cast<AutomaticGearbox*>(r.box);
        box->gear = 2;
        box->timeSinceShift = 5.0f;
        r.c->rpm = std::numeric_limits<float>::infinity();
        box->driveStep(0.0f, 0.0f);
        EXPECT_EQ(box->gear, 2) << "an engine speed that is not finite shifts nothing";
        // An infinite lastRpm would turn the next step's change in speed into a bad number as
        // well.
        EXPECT_TRUE(std::isfinite(box->lastRpm));
    }
}

TEST(DriveModel, SoundLayersBlendPairsAndTheTopLayer) {
    DriveRig r;
    // Each layer has an engine speed at which it is loudest and its volume there: 0.8 at 0, 0.6 at
    // 1000 and 1.0 at 2000 rpm.
    auto* l0 = r.soundLayer(0.0f, 0.8f);
    auto* l1 = r.soundLayer(1000.0f, 0.6f);
    auto* l2 = r.soundLayer(2000.0f, 1.0f);
    r.c->minEngineRPM = 0.0f;  // idle 0: the engine speed is the wheel speed
    r.c->maxGearRPM = 4000.0f;
    r.engineRunning(1);
    // Skips the fade-in, so the volumes below are the plain blend from the first step.
    r.c->soundFade = 1.0f;
    struct Case {
        float rpm;
        float v0, v1, v2;
        bool p0, p1, p2;
    };
    // Halfway between two layers each has half its volume: 1500 rpm gives 0.6 / 2 = 0.3 and 1.0 /
    // 2 = 0.5. Beyond the last layer, that one plays alone at full volume.
    const Case cases[] = {
        {1500, 0.0f, 0.3f, 0.5f, false, true, true},
        {500, 0.4f, 0.3f, 0.5f, true, true, true},  // the top layer keeps what it had
        {2500, 0.0f, 0.0f, 1.0f, false, false, true},
        {1000, 0.0f, 0.6f, 0.0f, false, true, true},
    };
    // One rig runs through all rows, so their order matters: the 0.5 of the top layer at 500 rpm
    // is left over from the row at 1500.
    for (const Case& k : cases) {
        r.setWheelRpm(k.rpm);
        r.run(0.0f);
        EXPECT_NEAR(l0->volume(), k.v0, 1e-4f) << k.rpm;
        EXPECT_NEAR(l1->volume(), k.v1, 1e-4f) << k.rpm;
        EXPECT_NEAR(l2->volume(), k.v2, 1e-4f) << k.rpm;
        EXPECT_EQ(l0->isPlaying(), k.p0) << k.rpm;
        EXPECT_EQ(l1->isPlaying(), k.p1) << k.rpm;
        EXPECT_EQ(l2->isPlaying(), k.p2) << k.rpm;
    }
    // Pitch rises with the load between idle and the limiter: 1 + 1000 / 4000.
    EXPECT_NEAR(l1->pitch(), 1.25f, 1e-4f);
    // The fade-in restarts with the engine.
    r.c->engineOff();
    r.run(0.0f);
    EXPECT_FLOAT_EQ(r.c->soundFade, 0.0f);
}

TEST(DriveModel, StandstillNeedsBrakesSlowSpeedAndEveryWheelOnTheGround) {
    struct Case {
        float speed;
        float brake;
        bool handbrake, grounded, expected;
    };
    // The speed limit lies between 0.4 and 0.6 m/s. Pedal or parking brake will do, but slowness
    // without a brake will not, nor will a brake with one wheel in the air.
    const Case cases[] = {
        {0.4f, 1.0f, false, true, true}, {0.6f, 1.0f, false, true, false}, {0.4f, 0.0f, true, true, true},
        {0.4f, 0.0f, false, true, false}, {0.4f, 1.0f, false, false, false},
    };
    for (const Case& k : cases) {
        DriveRig r;
        r.rolling[0]->grounded = k.grounded;
        r.setSpeed(k.speed);
        r.run(0.0f, k.brake, 0.0f, k.handbrake);
        EXPECT_EQ(r.c->isStop, k.expected) << k.speed << " " << k.brake << " " << k.handbrake << " " << k.grounded;
    }
}

TEST(DriveModel, StandstillCountsOnlyTheSpeedOverTheGround) {
    DriveRig r;
    // The whole velocity is about 5 m/s, well over the limit; over the ground it is 0.3, which
    // counts as standing.
    r.body->setVelocity({0.3f, -5.0f, 0.0f});
    r.run(0.0f, 1.0f);
    EXPECT_TRUE(r.c->isStop);
}

TEST(DriveModel, CruiseControlHoldsTheSpeedUntilAPedal) {
    DriveRig r;
    r.engineRunning(1);
    r.setWheelRpm(1000.0f);
    r.setSpeed(20.0f);
    // Switching on takes the speed of this moment as the one to hold.
    r.c->toggleCruiseControl();
    EXPECT_TRUE(r.c->isCruiseOn());
    EXPECT_FLOAT_EQ(r.c->cruiseSpeed, 20.0f);
    r.setSpeed(19.5f);
    r.run(0.0f);
    // 0.5 m/s too slow gives a throttle of 0.5, and with 1000 at full throttle a torque of 500.
    EXPECT_FLOAT_EQ(r.driven[0]->motorTorque, 500.0f) << "throttle 0.5 per m/s below";
    r.setSpeed(21.0f);
    r.run(0.0f);
    EXPECT_FLOAT_EQ(r.c->lastBrakeTorque(), 5000.0f) << "full brake 1 m/s above";
    EXPECT_FLOAT_EQ(r.c->lastDriveTorque(), 0.0f);
    for (int pedal = 0; pedal < 3; ++pedal) {
        r.c->toggleCruiseControl();
        // Makes sure cruise control is on for each pedal: in the first round the toggle above has
        // just switched it off, in the later ones it has switched it on.
        if (!r.c->isCruiseOn()) r.c->toggleCruiseControl();
        // Pedal 0 is the throttle, 1 the brake and 2 the parking brake; each has to release it on
        // its own within one step.
        r.run(pedal == 0 ? 0.3f : 0.0f, pedal == 1 ? 0.3f : 0.0f, 0.0f, pedal == 2);
        EXPECT_FALSE(r.c->isCruiseOn()) << "released by pedal " << pedal;
    }
    r.c->toggleCruiseControl();
    r.c->engineOff();
    // No step runs in between: stopping the engine releases cruise control at once.
    EXPECT_FALSE(r.c->isCruiseOn());
}

TEST(DriveModel, TippedBodySwapsTheCentreOfMass) {
    DriveRig r;
    auto* normal = engine::GameObject::create("CoM", r.root->transform());
    normal->transform()->setLocalPosition({0, 0.5f, 0.2f});
    auto* tipped = engine::GameObject::create("Tipped", r.root->transform());
    tipped->transform()->setLocalPosition({0, -1.0f, 0});
    r.c->centerOfMass = normal;
    r.c->overtunedCenterOfMass = tipped;
    r.run(0.0f);
    EXPECT_FALSE(r.c->overturned);
    // A roll of 80 degrees is past the tipping angle, so the next step moves the centre of mass to
    // the second point.
    r.body->setRotation(Quaternion::euler(0, 0, 80));
    r.run(0.0f);
    EXPECT_TRUE(r.c->overturned);
    EXPECT_TRUE(r.body->centerOfMass() == Vector3(0, -1.0f, 0));
    // Still tipped, though less than before: a further step beyond the angle must keep the state
    // and not flip it back.
    r.body->setRotation(Quaternion::euler(0, 0, 75));
    r.run(0.0f);
    EXPECT_TRUE(r.c->overturned) << "stays tipped beyond the angle";
    r.body->setRotation(Quaternion::euler(0, 0, 20));
    r.run(0.0f);
    EXPECT_FALSE(r.c->overturned);
    // Back upright, the centre of mass returns to the normal point and does not stay where tipping
    // put it.
    EXPECT_TRUE(r.body->centerOfMass() == Vector3(0, 0.5f, 0.2f));
}

TEST(DriveModel, SmokePuffFadesWhileTheThrottleIsHeldAndRecharges) {
    DriveRig r;
    r.engineRunning(1);
    r.setWheelRpm(1000.0f);
    r.run(1.0f);
    // The puff starts at 1 and loses 0.02 with each step of 0.02 s under throttle, so it lasts one
    // second.
    EXPECT_NEAR(r.state->getFloat("Smoke", 0), 0.98f, 1e-5f);
    // 60 steps are 1.2 s, longer than the puff, so the value must stop at 0 and not go below.
    r.run(1.0f, 0.0f, 0.0f, false, 60);
    EXPECT_FLOAT_EQ(r.state->getFloat("Smoke", 1), 0.0f) << "spent after a second";
    // 25 steps are half a second of recharging; the charge comes back unseen, since the published
    // smoke stays 0 without throttle.
    r.run(0.0f, 0.0f, 0.0f, false, 25);
    EXPECT_FLOAT_EQ(r.state->getFloat("Smoke", 1), 0.0f) << "no puff without throttle";
    r.run(1.0f);
    // The recharged 0.5 less the 0.02 of this step.
    EXPECT_NEAR(r.state->getFloat("Smoke", 0), 0.48f, 1e-4f) << "half recharged after half a second";
    r.setSpeed(10.0f);
    r.run(0.0f);
    // The speed is published in km/h: 10 m/s x 3.6 = 36.
    EXPECT_NEAR(r.state->getFloat("Speed", 0), 36.0f, 1e-3f);
}
