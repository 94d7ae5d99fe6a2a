// The AI driver's choice of target speed (bends, lateral drift, stop points and lights, obstacles)
// as a table, its temperament, and the mends: no NaN at rest or at the rule speed, a missing rule
// is a logged slow default, the distance past a point starts again at a new point, and a stop point
// that no light drives never parks a car for good.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "content/vehicles/TrafficContent.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "roads/TrafficPointRef.h"
#include "tests/support/TestWorld.h"
#include "vehicles/traffic/AiDriver.h"

using namespace engine;

namespace {

std::shared_ptr<TrafficPointRef> point(const std::string& rule, int state, float timeLeft = 0.0f) {
    auto p = std::make_shared<TrafficPointRef>(RoadNodeRef{}, RoadNodeRef{}, 0.0f, rule);
    p->signalState = state;
    p->signalTimeLeft = timeLeft;
    return p;
}

// The content's driver values with the temperament at its calmest (r = 0: the configured values).
AiDriver driver() {
    AiDriver d = *Resources::load<GameObject>(TrafficContent::aiCar)->getComponent<AiDriver>();
    d.applyTemperament(0.0f);
    return d;
}

struct Case {
    const char* what;
    AiDriver::Situation in;
    float expected;
};

}  // namespace

TEST(AiDriverSpeedTest, TargetSpeedDecisions) {
    test::TestWorld w;
    const AiDriver d = driver();
    const float normal = d.normalSpeed, dt = 1.0f / 60.0f;
    const float minArea = d.minAreaDistanceToBrake;
    auto red = point("PointSemaphore", 0);
    auto green = point("PointSemaphore", 1);
    auto yellow = point("PointSemaphore", 2, 3.0f);
    const float v = 10.0f;
    // Rule speed of lights: 0 (they hold cars at the line).
    const Case cases[] = {
        {"open road", {v, dt, 0, 0, nullptr, 0, -1, 0}, normal},
        {"a 40 degree bend", {v, dt, 40, 0, nullptr, 0, -1, 0},
         std::max(d.minCurveSpeed, normal - 40 * d.curveSpeedReduction)},
        {"a sharp bend is floored", {v, dt, 400, 0, nullptr, 0, -1, 0}, d.minCurveSpeed},
        {"1 m right of the lane: half", {v, dt, 0, 1.0f, nullptr, 0, -1, 0}, normal * 0.5f},
        {"left of the lane costs nothing", {v, dt, 0, -2.0f, nullptr, 0, -1, 0}, normal},
        {"red light 2 s away brakes towards 0", {v, dt, 0, 0, red, minArea + 2 * v, -1, 0}, v + (0 - v) / 2 * 10 * dt},
        {"red light far away: no bound yet", {v, dt, 0, 0, red, minArea + 5 * v, -1, 0}, normal},
        {"green light: drive on", {v, dt, 0, 0, green, minArea + 1 * v, -1, 0}, normal},
        {"yellow, 1.5 s away with 3 s left: drive through", {v, dt, 0, 0, yellow, minArea + 1.5f * v, -1, 0}, normal},
        {"yellow, 2.5 s away with 3 s left: brake", {v, dt, 0, 0, yellow, minArea + 2.5f * v, -1, 0},
         v + (0 - v) / 2.5f * 10 * dt},
        {"at rest at a red line: stays (no NaN)", {0, dt, 0, 0, red, minArea, -1, 0}, 0.0f},
        {"at rest before a red line: may roll up", {0, dt, 0, 0, red, minArea + 10, -1, 0}, normal},
        {"at the line faster than the rule: full brake", {v, dt, 0, 0, red, minArea, -1, 0}, 0.0f},
        {"obstacle overlapping the probe", {v, dt, 0, 0, nullptr, 0, 0.0f, 0}, 0.0f},
        {"standing obstacle at the stop gap", {v, dt, 0, 0, nullptr, 0, d.minDistanceToStop, 0}, 0.0f},
        {"standing obstacle halfway in", {v, dt, 0, 0, nullptr, 0, d.minDistanceToStop + 0.5f * v * d.reactDistanceFactor, 0},
         0.5f * normal},
        {"car ahead at 6 m/s close by", {v, dt, 0, 0, nullptr, 0, d.minDistanceToStop, 6.0f}, 6.0f},
        {"at rest with an obstacle ahead (no NaN)", {0, dt, 0, 0, nullptr, 0, d.minDistanceToStop + 5, 0}, normal},
        {"at rest against an obstacle (no NaN)", {0, dt, 0, 0, nullptr, 0, d.minDistanceToStop, 0}, 0.0f},
    };
    for (const Case& c : cases) {
        AiDriver::StopArea area;
        const float s = d.targetSpeed(c.in, area);
        EXPECT_TRUE(std::isfinite(s)) << c.what;
        EXPECT_NEAR(s, c.expected, 1e-3f) << c.what;
    }
}

TEST(AiDriverSpeedTest, AtTheRuleSpeedOnThePointTheBoundIsTheRuleSpeed) {
    test::TestWorld w;
    const AiDriver d = driver();
    // The stop rule lets cars roll at its speed: standing there at that speed is not 0/0.
    auto stop = point("", 0);
    ASSERT_NE(stop->getRule(), nullptr);
    const float rule = stop->getRule()->speed;
    ASSERT_GT(rule, 0.0f) << "the stop rule's speed is above 0, so no car parks at a stop point for ever";
    AiDriver::StopArea area;
    const float s = d.targetSpeed({rule, 1 / 60.0f, 0, 0, stop, d.minAreaDistanceToBrake, -1, 0}, area);
    EXPECT_TRUE(std::isfinite(s));
    EXPECT_NEAR(s, rule, 1e-4f);
    AiDriver::StopArea fresh;
    EXPECT_GT(d.targetSpeed({0, 1 / 60.0f, 0, 0, stop, d.minAreaDistanceToBrake, -1, 0}, fresh), 0.0f)
        << "a car standing at a stop point no light drives may set off again";
}

TEST(AiDriverSpeedTest, StopAreasEndPastThePointAndStartAgainAtANewOne) {
    test::TestWorld w;
    const AiDriver d = driver();
    const float dt = 0.1f, v = 4.0f;
    auto stop = point("", 0);
    const float rule = stop->getRule()->speed;
    AiDriver::StopArea area;
    d.targetSpeed({v, dt, 0, 0, stop, 1.0f, -1, 0}, area);
    ASSERT_EQ(area.current, stop);
    // Past the point (no longer reported): the rule's speed until the pass size is driven.
    float s = d.targetSpeed({v, dt, 0, 0, nullptr, 0, -1, 0}, area);
    EXPECT_NEAR(area.passed, v * dt, 1e-5f);
    EXPECT_NEAR(s, rule, 1e-5f);
    int frames = 1;
    while (area.current && frames < 1000) d.targetSpeed({v, dt, 0, 0, nullptr, 0, -1, 0}, area), ++frames;
    EXPECT_EQ(area.current, nullptr) << "the area ends once the pass size is behind";
    EXPECT_NEAR(frames * v * dt, d.areaMaxPassSize, v * dt + 1e-3f) << "the stop rule passes all at once";

    // A new point while the count of the old one runs: the new one starts from 0.
    area = {};
    d.targetSpeed({v, dt, 0, 0, stop, 1.0f, -1, 0}, area);
    d.targetSpeed({v, dt, 0, 0, nullptr, 0, -1, 0}, area);
    ASSERT_GT(area.passed, 0.0f);
    auto next = point("", 0);
    d.targetSpeed({v, dt, 0, 0, next, 5.0f, -1, 0}, area);
    EXPECT_EQ(area.current, next);
    EXPECT_EQ(area.passed, 0.0f);
}

TEST(AiDriverSpeedTest, AMissingRuleIsALoggedSlowDefault) {
    test::TestWorld w;
    const AiDriver d = driver();
    auto odd = point("NoSuchRule", 0);
    AiDriver::StopArea area;
    const float s = d.targetSpeed({0, 1 / 60.0f, 0, 0, odd, d.minAreaDistanceToBrake, -1, 0}, area);
    EXPECT_TRUE(std::isfinite(s));
    EXPECT_GT(s, 0.0f) << "the default rule lets the car roll on";
    EXPECT_TRUE(w.logContains("NoSuchRule")) << "the missing rule is told";
}

TEST(AiDriverTemperamentTest, ScalesFromTheConfiguredValuesWithoutDrift) {
    test::TestWorld w;
    AiDriver d;
    d.normalSpeed = 10.0f;
    d.minDistanceToStop = 4.0f;
    d.rageFactor = 2.0f;
    d.applyTemperament(1.0f);
    EXPECT_FLOAT_EQ(d.normalSpeed, 20.0f);
    EXPECT_FLOAT_EQ(d.minDistanceToStop, 2.0f);
    for (int i = 0; i < 20; ++i) d.applyTemperament(1.0f);
    EXPECT_FLOAT_EQ(d.normalSpeed, 20.0f) << "reuse never drifts the values";
    d.applyTemperament(0.0f);
    EXPECT_FLOAT_EQ(d.normalSpeed, 10.0f);
    EXPECT_FLOAT_EQ(d.minDistanceToStop, 4.0f);
}
