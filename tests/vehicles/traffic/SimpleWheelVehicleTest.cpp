// The traffic car body: driving by velocity along its forward axis, braking to a stop and never
// backwards, lamps and pitch from the inputs, and its snap onto the ground.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/vehicles/TrafficContent.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Time.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Light.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/traffic/SimpleWheelVehicle.h"

using namespace vehicle_test;

namespace {

// The built-in traffic car on flat ground, with the traffic driver's calls made by the test in
// each update.
class Driver : public Cloneable<Driver> {
public:
    // A Ref, so that update can tell when the car is gone and skip the call.
    Ref<SimpleWheelVehicle> car;
    float steer = 0.0f, throttle = 0.0f, brake = 0.0f;
    // Below 0 is left, 0 is off; 1 and 2 both light the right side.
    int indicator = 0;
    void update() override {
        // One call per frame, which is why the tests below can count steps as calls.
        if (car) car->drive(steer, throttle, brake, 0.0f, indicator);
    }
};

struct Traffic {
    test::TestWorld w;
    SimpleWheelVehicle* car = nullptr;
    Rigidbody* rb = nullptr;
    Driver* driver = nullptr;
    // The car is spawned a metre above the ground so that its snap downwards has something to do.
    // The driver gets the car before the closing step, so the first frame already runs with a
    // call, its inputs all 0.
    Traffic() {
        ground();
        GameObject* tpl = Resources::load<GameObject>(TrafficContent::trafficCar);
        EXPECT_NE(tpl, nullptr);
        GameObject* o = instantiate(tpl, {0, 1.0f, 0}, Quaternion::identity());
        car = o->getComponent<SimpleWheelVehicle>();
        rb = o->getComponent<Rigidbody>();
        driver = w.create("Driver")->addComponent<Driver>();
        driver->car = car;
        w.step();
    }
    // A length without a sign: it cannot tell forwards from backwards, so the direction is checked
    // by angle where it matters.
    float speed() const { return rb->velocity().magnitude(); }
};

}  // namespace

TEST(SimpleWheelVehicle, SetsUpFromItsWheelsAndStandsOnTheGround) {
    Traffic t;
    EXPECT_FLOAT_EQ(t.car->wheelRadius, 0.32f);
    EXPECT_NEAR(t.car->groundOffset, 0.0f, 1e-5f);
    // In the order of the wheels list: the first two steer, the other two do not.
    EXPECT_EQ(t.car->isSteerWheel, (std::vector<bool>{true, true, false, false}));
    // The wheel objects are switched off after setup; the car is carried by its body's velocity,
    // not by wheel colliders.
    for (auto& w : t.car->wheels) EXPECT_FALSE(w->gameObject()->activeSelf());
    EXPECT_TRUE(t.car->sound->isPlaying());
    EXPECT_NEAR(t.car->transform()->position().y, 0.0f, 0.02f) << "snapped onto the ground when enabled";
    t.w.stepSeconds(1.0);
    EXPECT_NEAR(t.car->transform()->position().y, 0.0f, 0.05f);
}

TEST(SimpleWheelVehicle, DrivesByVelocityAlongItsForwardAxisAndBrakesToAStop) {
    Traffic t;
    // Throttle beyond 1 acts as 1: the speed grows by torque / mass / 4 per call.
    const float perCall = t.car->torque / t.rb->mass() * 0.25f;
    t.driver->throttle = 3.0f;
    t.w.step(30);
    EXPECT_NEAR(t.speed(), 30 * perCall, 0.05f * 30 * perCall);
    Vector3 v = t.rb->velocity();
    EXPECT_LT(Vector3::angle(v, t.car->transform()->forward()), 0.5f) << "straight along its forward axis";

    // Coasting keeps the speed.
    t.driver->throttle = -1.0f;  // below 0 acts as 0
    // Read before the next step, so it is the speed reached under throttle. A negative throttle
    // must neither slow the car nor push it back.
    float before = t.speed();
    t.w.step(20);
    EXPECT_NEAR(t.speed(), before, 0.03f * before);

    // Steering turns it at steerAngle x steer x 0.1 radians a second, and the velocity follows.
    t.driver->steer = 1.0f;
    t.w.step(2);
    EXPECT_NEAR(t.rb->angularVelocity().y, t.car->steerAngle * 0.1f, 1e-3f);
    float heading = t.car->transform()->eulerAngles().y;
    t.w.stepSeconds(0.5);
    // deltaAngle takes the short way round, so a heading that crosses 360 still gives the true
    // turn: from 350 to 10 is 20 degrees, not -340.
    EXPECT_GT(std::fabs(Mathf::deltaAngle(heading, t.car->transform()->eulerAngles().y)), 20.0f);
    EXPECT_LT(Vector3::angle(t.rb->velocity(), t.car->transform()->forward()), 1.0f);
    t.driver->steer = 0.0f;

    // The brake takes b x brakeTorque / mass / 4 per call, down to 0 and never backwards.
    t.driver->brake = 1.0f;
    t.w.step(1);
    EXPECT_TRUE(t.car->brakeLight->enabled());
    // Long enough to stop the car. The lamp stays lit at rest because the brake is still held, not
    // because the car is slowing.
    t.w.stepSeconds(2.0);
    EXPECT_LT(t.speed(), 0.01f);
    EXPECT_TRUE(t.car->brakeLight->enabled());
    t.driver->brake = 0.0f;
    // 0.2 s after release is inside the 0.3 s the lamp stays on, and the next 0.2 s bring it to
    // 0.4 s, outside.
    t.w.stepSeconds(0.2);
    EXPECT_TRUE(t.car->brakeLight->enabled()) << "lit 0.3 s after the brake";
    t.w.stepSeconds(0.2);
    EXPECT_FALSE(t.car->brakeLight->enabled());
}

TEST(SimpleWheelVehicle, IndicatorsBlinkInTheSecondHalfOfEachPeriodAndPitchFollowsSpeed) {
    Traffic t;
    struct Case {
        int indicator;
        bool left, right;
    };
    for (Case c : {Case{-1, true, false}, Case{1, false, true}, Case{2, false, true}, Case{0, false, false}}) {
        t.driver->indicator = c.indicator;
        int leftLit = 0, rightLit = 0, frames = 72;  // 1.2 s: two periods
        for (int i = 0; i < frames; ++i) {
            t.w.step();
            // The same clock as the car's, so the left lamp can be compared frame by frame. The
            // right one is judged by whether it lit at all.
            bool secondHalf = std::fmod(Time::time(), 0.6f) > 0.3f;
            if (c.left) {
                EXPECT_EQ(t.car->leftArrowLight->enabled(), secondHalf);
            }
            leftLit += t.car->leftArrowLight->enabled();
            rightLit += t.car->rightArrowLight->enabled();
        }
        EXPECT_EQ(leftLit > 0, c.left) << c.indicator;
        EXPECT_EQ(rightLit > 0, c.right) << c.indicator;
        if (c.left) {
            // Half of 72 frames is 36; three frames either way allow for the edges of the periods.
            EXPECT_NEAR(leftLit, frames / 2, 3);
        }
    }
    EXPECT_FLOAT_EQ(t.car->pitchFor(0.0f), t.car->lowSoundPitch);
    // Speeds go in as metres per second, hence the division by 3.6. At 50 km/h the pitch is
    // halfway between low and high, and 200 km/h gives the high pitch itself, not more.
    EXPECT_FLOAT_EQ(t.car->pitchFor(50.0f / 3.6f), (t.car->lowSoundPitch + t.car->highSoundPitch) / 2);
    EXPECT_FLOAT_EQ(t.car->pitchFor(200.0f / 3.6f), t.car->highSoundPitch);
}

TEST(SimpleWheelVehicle, FindsNoGroundMoreThanFourAndAHalfMetresBelowAndStopsOnABadInput) {
    Traffic t;
    Vector3 p;
    Quaternion q;
    // The two heights lie just either side of the 4.5 m reach. No step runs between setting the
    // position and asking, so the car cannot move in the meantime.
    t.rb->setPosition({0, 4.4f, 0});
    EXPECT_TRUE(t.car->findGroundPose(p, q));
    EXPECT_NEAR(p.y, 0.0f, 0.02f);
    t.rb->setPosition({0, 4.6f, 0});
    EXPECT_FALSE(t.car->findGroundPose(p, q));
    // The pose is filled in even when the answer is false.
    EXPECT_NEAR(p.y, 4.6f, 1e-4f) << "keeps the body's pose";
    t.rb->setPosition({0, 0.0f, 0});
    // NaN spreads through sums and products, so one that reached the velocity would stay there and
    // pass into the position. Three frames give it time to show in both.
    t.driver->throttle = std::numeric_limits<float>::quiet_NaN();
    t.driver->steer = std::numeric_limits<float>::infinity();
    t.w.step(3);
    EXPECT_TRUE(std::isfinite(t.speed()));
    EXPECT_TRUE(std::isfinite(t.car->transform()->position().x));
}
