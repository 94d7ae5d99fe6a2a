// The catalogue vehicles on real physics: pulling away against what the torque curve predicts,
// shifting, braking, holding on a slope, the steering sign and the fuel burn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <vector>

#include "career/Contract.h"
#include "career/ContractPricing.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/unit/AutomaticGearbox.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/unit/WheelSettings.h"

using namespace vehicle_test;

namespace {

// Notes what the vehicle did in each physics step.
class StepRecorder : public Cloneable<StepRecorder> {
public:
    // Both references are filled in by the test after the component is added and before the next
    // step, since fixedUpdate uses them unchecked.
    Ref<ObjectStateStore> state;
    Ref<SimpleVehicleController> controller;
    // One entry per physics step. predictSeconds uses entry i as the throttle of its own step i,
    // so recording has to begin together with the run it predicts.
    std::vector<float> thrust;
    int highestGear = 0;
    void fixedUpdate() override {
        thrust.push_back(state->getFloat("thrust", 0.0f));
        highestGear = std::max(highestGear, controller->currentGear());
    }
};

// The name is used to spawn the vehicle and also becomes the gtest case suffix, so it may hold
// only letters, digits and underscores.
struct Vehicle {
    const char* name;
    LoadType cargo;
    // Zero leaves the vehicle empty; a positive amount has to be loaded in full or the fixture
    // reports a failure.
    float amount;
};

// One catalogue vehicle on flat or sloping ground, with the game's input manager and pricing.
struct Drive {
    test::TestWorld w;
    InputManager* input = nullptr;
    DrivableVehicle* v = nullptr;
    SimpleVehicleController* c = nullptr;
    Rigidbody* rb = nullptr;
    ObjectStateStore* s = nullptr;

    // Ends with the vehicle standing on its suspension, loaded and with the parking brake on.
    // Tests that drive call startEngine first, which releases the brake.
    explicit Drive(const Vehicle& vehicle, float grade = 0.0f) {
        GameObject* economy = w.create("Economy");
        // Kept inactive until configure has run, so that pricing goes live with its settings in
        // place.
        economy->setActive(false);
        economy->addComponent<ContractPricing>()->configure("Career/ContractPricing");
        economy->setActive(true);
        ground(grade);
        input = inputManager();
        // A grade is rise over run: 0.1 gives atan(0.1), about 5.7 degrees. The negative pitch
        // points the nose uphill along +z, so rolling back lowers z.
        Quaternion along = Quaternion::euler(-std::atan(grade) * Mathf::Rad2Deg, 0, 0);
        GameObject* o = spawn(vehicle.name, along * Vector3(0, 0.4f, 0), along);
        v = o->getComponent<DrivableVehicle>();
        c = o->getComponent<SimpleVehicleController>();
        rb = o->getComponent<Rigidbody>();
        s = o->getComponent<ObjectStateStore>();
        if (vehicle.amount > 0.0f) {
            auto job = std::make_shared<Contract>();
            job->uid = "test";
            job->load = vehicle.cargo;
            job->remaining = vehicle.amount;
            w.step();
            EXPECT_FLOAT_EQ(v->loadCargo(job, true), vehicle.amount);
        }
        w.stepSeconds(2.0);  // settles on its suspension with the parking brake
    }
    float kmh() const { return rb->velocity().magnitude() * 3.6f; }
    void startEngine() {
        // The constructor leaves the handbrake on, so the last of these three steps is what lets
        // the vehicle move.
        v->enterAsPlayer();
        c->engineOn();
        s->setBool("handbrake", false);
    }
    void pedals(float thrust, float brake) {
        // Axis values stay set until they are changed, so one call covers the steps that follow.
        input->setAxisValue("Thrust+", thrust);
        input->setAxisValue("Brake+", brake);
    }
};

// What the drive model gives a point mass: engine torque from the curve at the engine speed the
// wheels and ratios give, through the automatic box's shifts and change delays, on every driven
// wheel; the body's linear drag; the wheels' spin as extra inertia. Seconds to reach `targetKmh`.
double predictSeconds(const Drive& d, const std::vector<float>& thrust, float targetKmh) {
    const SimpleVehicleController& c = *d.c;
    const auto* box = dynamic_cast<const AutomaticGearbox*>(c.shifter.get());
    float radius = 0.0f, wheelInertia = 0.0f;
    int driven = 0;
    for (const auto& ref : c.wheels) {
        const WheelConfig* cfg = ref->wheelConfig.get();
        // A solid disc has inertia m r²/2; dividing by r² turns it into an equivalent mass at the
        // rim. The radius cancels, so a 50 kg wheel adds 25 kg.
        wheelInertia += 0.5f * cfg->mass * cfg->radius * cfg->radius / (cfg->radius * cfg->radius);
        if (ref->isTorque) {
            ++driven;
            // The last driven wheel sets the radius for all, so driven wheels are taken to be of
            // equal size. At least one is needed, because both the radius and the count are
            // divisors below.
            radius = cfg->radius;
        }
    }
    const double mass = d.rb->mass() + wheelInertia, dt = 0.02;
    int gear = 1, count = static_cast<int>(c.gears.size());
    // The clutch starts open (1), so no force acts until the first gearChangeDelay has passed.
    double v = 0.0, since = 0.0, lastRpm = 0.0, clutch = 1.0;
    for (size_t i = 0; i < 100000; ++i) {
        // Beyond the end of the recording full throttle is assumed, so the prediction can run
        // longer than the measured drive.
        double throttle = i < thrust.size() ? thrust[i] : 1.0;
        double wheelRpm = v / (2.0 * M_PI * radius) * 60.0;
        // The wheel speed is divided by the number of driven wheels, then geared up, and never
        // drops below idle. With 200 wheel rpm, two driven wheels, a differential of 4 and a gear
        // ratio of 3 it gives 200 / 2 * 4 * 3 = 1200 rpm.
        double rpm = std::max(wheelRpm / driven * c.differentialRatio * c.gears[static_cast<size_t>(gear)].gearRatio,
                              static_cast<double>(c.minEngineRPM));
        since += dt;
        if (since > box->gearChangeDelay) {
            clutch = 0.0;
            if (since > box->automaticWait && rpm > box->gearChangeMaxRPM && gear < count - 1) {
                // The overshoot plus the rise since the last step decides how many gears are
                // skipped. At 50 rpm over the limit and 10 rpm gained, x = 0.02 * 60 = 1.2; with a
                // jumpGearRPM of 1 it goes 1.2, 0.2, -0.8, which is two gears up.
                double x = dt * ((rpm - box->gearChangeMaxRPM) + (rpm - lastRpm));
                while (x >= 0.0 && gear < count - 1) {
                    x -= box->jumpGearRPM;
                    ++gear;
                    // Both waits count from this shift, and the open clutch removes the drive
                    // force from this same step on.
                    since = 0.0;
                    clutch = 1.0;
                }
            }
        }
        lastRpm = rpm;
        double torque = rpm > c.maxGearRPM ? 0.0 : c.engineTorque(gear, static_cast<float>(rpm));
        double force = driven * (1.0 - clutch) * throttle * torque / radius;
        // Drag acts as a deceleration proportional to speed, so it is not divided by the mass as
        // the drive force is.
        v += (force / mass - d.rb->drag() * v) * dt;
        if (v * 3.6 >= targetKmh) return (i + 1) * dt;
    }
    // Reached after 2000 simulated seconds without the target speed. The huge value makes the
    // comparison in the test fail instead of passing by chance.
    return 1e9;
}

class Driving : public ::testing::TestWithParam<Vehicle> {};

}  // namespace

TEST_P(Driving, PullsAwayAsTheTorqueCurvePredictsShiftsUpAndStopsUnderBrakes) {
    Drive d(GetParam());
    // Added after the fixture has settled the vehicle, so the two waiting seconds are not in the
    // recording.
    auto* rec = d.v->gameObject()->addComponent<StepRecorder>();
    rec->state = d.s;
    rec->controller = d.c;
    d.startEngine();
    d.pedals(1.0f, 0.0f);
    double t = 0.0;
    while (d.kmh() < 30.0f && t < 60.0) {
        d.w.step();
        t += 1.0 / 60.0;
    }
    double predicted = predictSeconds(d, rec->thrust, 30.0f);
    std::printf("%s, %.0f kg: 0-30 km/h in %.2f s, the torque curve predicts %.2f s (highest gear %d)\n", GetParam().name,
                d.rb->mass(), t, predicted, rec->highestGear);
    // The margin scales with the prediction: a predicted 5 s accepts 4 s to 6 s.
    EXPECT_NEAR(t, predicted, 0.2 * predicted);
    EXPECT_GE(rec->highestGear, 2) << "shifted up on the way";
    EXPECT_TRUE(std::isfinite(d.rb->position().magnitude()));
    EXPECT_LT(std::abs(d.rb->position().x), 0.5f) << "runs straight";
    // Stop: off the throttle, full brake.
    Vector3 at = d.rb->position();
    d.pedals(0.0f, 1.0f);
    double stopping = 0.0;
    while (!d.c->isStop && stopping < 10.0) {
        d.w.step();
        stopping += 1.0 / 60.0;
    }
    float distance = (d.rb->position() - at).magnitude();
    std::printf("%s: stops from 30 km/h in %.2f s over %.1f m\n", GetParam().name, stopping, distance);
    EXPECT_TRUE(d.c->isStop);
    EXPECT_LT(stopping, 4.0);
    // 30 km/h is 8.33 m/s, so stopping within 15 m takes a mean deceleration of at least 8.33² /
    // 30, about 2.3 m/s².
    EXPECT_LT(distance, 15.0f);
    EXPECT_EQ(d.s->getString("GearText", ""), std::to_string(d.c->currentGear()));
}

TEST_P(Driving, PositiveSteeringTurnsLeft) {
    // Each direction gets a fresh vehicle, so the second turn starts straight and from rest.
    for (float steer : {1.0f, -1.0f}) {
        Drive d(GetParam());
        d.startEngine();
        d.pedals(0.6f, 0.0f);
        while (d.kmh() < 15.0f) d.w.step();
        d.pedals(0.1f, 0.0f);
        // The direction lies in the axis name; both axes take a positive value.
        d.input->setAxisValue(steer > 0 ? "Steer+" : "Steer-", 1.0f);
        Vector3 start = d.rb->position();
        d.w.stepSeconds(3.0);
        Vector3 forward = d.rb->rotation() * Vector3::forward();
        // Multiplying by the sign lets one check serve both directions: for -1 the state has to be
        // below -0.9.
        EXPECT_GT(d.s->getFloat("Steer", 0) * steer, 0.9f);
        if (steer > 0) {
            EXPECT_LT(d.rb->position().x, start.x - 1.0f) << "positive steering turns to the left (-x)";
            EXPECT_LT(forward.x, -0.2f);
        } else {
            EXPECT_GT(d.rb->position().x, start.x + 1.0f);
            EXPECT_GT(forward.x, 0.2f);
        }
    }
}

TEST_P(Driving, ParkingBrakeHoldsOnATenPercentSlope) {
    Drive d(GetParam(), 0.1f);
    EXPECT_TRUE(d.s->getBool("handbrake", false));
    d.w.stepSeconds(1.0);
    Vector3 start = d.rb->position();
    d.w.stepSeconds(5.0);
    EXPECT_LT((d.rb->position() - start).magnitude(), 0.05f) << "held";
    EXPECT_TRUE(d.c->isStop);
    d.s->setBool("handbrake", false);
    d.w.stepSeconds(4.0);
    // The vehicle faces uphill, so downhill is toward smaller z.
    EXPECT_LT(d.rb->position().z, start.z - 1.0f) << "released, it rolls down";
}

TEST_P(Driving, FuelBurnsWithEngineSpeedAndThrottleAndAnEmptyTankStallsTheEngine) {
    Drive d(GetParam());
    d.startEngine();
    // The brake goes back on to keep the vehicle standing, which leaves the engine at its idle
    // speed for the first two readings.
    d.s->setBool("handbrake", true);
    // Measuring advances the world, so the order of the calls matters: each reading starts from
    // the state the one before left.
    auto burnOver = [&](double seconds) {
        float before = d.v->getFuel();
        d.w.stepSeconds(seconds);
        return before - d.v->getFuel();
    };
    float idle = burnOver(2.0);
    // Consumption is given per second and per 1000 rpm. With a rate of 0.5 and an idle of 600 rpm,
    // two seconds burn 2 * 0.5 / 1000 * 600 = 0.6.
    float idleExpected = 2.0f * d.v->fuelRPMConsumption / 1000.0f * d.c->minEngineRPM;
    EXPECT_NEAR(idle, idleExpected, 0.03f * idleExpected) << "idling at " << d.c->rpm << " rpm";
    // Full throttle against the parking brake: the engine stays at idle, the throttle adds its share.
    d.pedals(1.0f, 0.0f);
    float held = burnOver(2.0);
    // Two seconds of full throttle may add at most 2 * fuelThrustConsumption; at least half of
    // that has to show up.
    EXPECT_GT(held, idle + 0.5f * 2.0f * d.v->fuelThrustConsumption);
    EXPECT_LT(held, idle + 2.0f * d.v->fuelThrustConsumption + 0.01f);
    // On the move the engine turns faster and burns more.
    d.s->setBool("handbrake", false);
    while (d.kmh() < 25.0f) d.w.step();
    float moving = burnOver(1.0);
    // held covers two seconds and moving only one, so held is halved first. If held is 1.0, moving
    // has to exceed 0.65.
    EXPECT_GT(moving, 0.5f * held * 1.3f) << "at " << d.c->rpm << " rpm";
    // A dry tank: no throttle, no idle; braked to a stop the engine stalls.
    d.v->setFuel(0.0f);
    d.pedals(0.0f, 1.0f);
    d.w.stepSeconds(6.0);
    EXPECT_FALSE(d.c->isOn);
    EXPECT_FLOAT_EQ(d.v->getFuel(), 0.0f);
}

INSTANTIATE_TEST_SUITE_P(Catalogue, Driving,
                         ::testing::Values(Vehicle{"Tractor4x2", LoadType::Gravel, 6.0f},
                                           Vehicle{"CityBus", LoadType::Passanger, 40.0f}),
                         [](const auto& info) { return std::string(info.param.name); });
