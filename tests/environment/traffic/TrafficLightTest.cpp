// Traffic lights: their phases on game time, the points and lamps they switch, the points the hub
// places for them, a cycle of no length refused; light groups' red times and offsets.
#include <gtest/gtest.h>

#include "environment/sky/NightLightSwitch.h"
#include "environment/traffic/TrafficLight.h"
#include "environment/traffic/TrafficLightGroup.h"
#include "roads/TrafficPointRef.h"
#include "tests/vehicles/traffic/TrafficFixture.h"

using namespace engine;
using namespace traffic_test;

// Phases come purely from a passed-in time, so no world or stepping is needed. The three durations
// add up to a 25 s cycle: go over 0 to 10, wait over 10 to 13, stop over 13 to 25, each start
// belonging to the new phase.
TEST(TrafficLightTest, PhasesFollowGameTime) {
    TrafficLight light;
    light.goDuration = 10, light.waitDuration = 3, light.stopDuration = 12, light.baseTime = 0;
    struct Row {
        double time;
        // 0 is stop, 1 is go and 2 is wait.
        int state;
        // Seconds left are expected only during wait; go and stop report 0 however long they still
        // last.
        float remaining;
    };
    // At 11.5 the wait phase ends at 13, leaving 1.5 s. 25 wraps to 0 and is go again, while -1
    // wraps backwards to 24, which falls in stop.
    const Row rows[] = {{0, 1, 0}, {9.9, 1, 0}, {10, 2, 3}, {11.5, 2, 1.5f}, {13, 0, 0}, {24.9, 0, 0}, {25, 1, 0}, {-1, 0, 0}};
    for (const Row& r : rows) {
        TrafficLight::Phase p;
        ASSERT_TRUE(light.phaseAt(r.time, p));
        EXPECT_EQ(p.state, r.state) << r.time;
        EXPECT_NEAR(p.remaining, r.remaining, 1e-4f) << r.time;
    }
    // With the base at 23, time 23.5 is only 0.5 s into the cycle, so it is go; without the offset
    // it would be stop.
    light.baseTime = 23;
    TrafficLight::Phase p;
    light.phaseAt(23.5, p);
    EXPECT_EQ(p.state, 1) << "the offset starts the cycle later";
}

TEST(TrafficLightTest, ALightSwitchesItsPointsAndLampsAndACycleOfNoLengthIsRefused) {
    TrafficWorld world(false);
    test::GraphSketch s;
    straightLane(s, {0, 0, 0}, {100, 0, 0});
    straightLane(s, {0, 0, 4.2f}, {100, 0, 4.2f});
    mainGraph(s);
    GameObject* o = world.w.create("Light");
    o->transform()->setPosition({40, 0, 0});
    auto* light = o->addComponent<TrafficLight>();
    light->goDuration = 10, light->waitDuration = 3, light->stopDuration = 12;
    NightLightSwitch* lamps[3];
    for (int i = 0; i < 3; ++i) lamps[i] = world.w.create("Lamp")->addComponent<NightLightSwitch>();
    light->stopLight = lamps[0], light->waitLight = lamps[1], light->goLight = lamps[2];
    world.w.step(1);  // it starts and asks for its points
    // The hub answers the light's request in its own step, so points() is read only after the
    // light has started and the hub has run.
    world.hub->runStep();
    const auto points = light->points();
    ASSERT_EQ(points.size(), 2u) << "its lane and the one beside it";

    // 11.5 s lies in wait, so both points get state 2 with 1.5 s left and only the middle lamp
    // burns.
    light->applyAt(11.5);
    for (const auto& p : points) {
        EXPECT_EQ(p->signalState, 2);
        EXPECT_NEAR(p->signalTimeLeft, 1.5f, 1e-4f);
    }
    EXPECT_TRUE(lamps[1]->isOn());
    EXPECT_FALSE(lamps[0]->isOn() || lamps[2]->isOn());
    light->applyAt(24.9);
    EXPECT_EQ(points[0]->signalState, 0);
    EXPECT_TRUE(lamps[0]->isOn());
    light->applyAt(25.0);
    EXPECT_EQ(points[0]->signalState, 1);
    EXPECT_TRUE(lamps[2]->isOn());

    // All durations at 0 leave no cycle to divide the time by: phaseAt returns false, and applyAt
    // keeps the state 1 that the call at 25.0 had set.
    light->goDuration = light->waitDuration = light->stopDuration = 0;
    TrafficLight::Phase none;
    EXPECT_FALSE(light->phaseAt(5, none));
    light->applyAt(5.0);
    EXPECT_EQ(points[0]->signalState, 1) << "a cycle of 0 changes nothing";
    EXPECT_TRUE(world.w.logContains("has no cycle"));
}

// No lane is laid here, so the light ends up without points. Its stop and wait lamps are left
// unset too, and applyAt still has to light the go lamp, using the default durations.
TEST(TrafficLightTest, ALightWhoseRequestFoundNoLaneOnlySwitchesItsLamps) {
    TrafficWorld world(false);
    GameObject* o = world.w.create("Light");
    o->transform()->setPosition({500, 0, 500});
    auto* light = o->addComponent<TrafficLight>();
    auto* go = world.w.create("Go")->addComponent<NightLightSwitch>();
    light->goLight = go;
    world.w.step(1);
    world.hub->runStep();
    EXPECT_TRUE(light->points().empty());
    light->applyAt(1.0);
    EXPECT_TRUE(go->isOn());
}

// A light's red lasts as long as the other turns' green plus yellow, and its offset is the sum of
// the turns before its own.
TEST(TrafficLightGroupTest, TurnsGiveRedTimesAndOffsets) {
    struct Row {
        const char* what;
        // Greens and orders run in parallel, one entry per light; lights with an equal order share
        // a turn.
        std::vector<float> greens;
        std::vector<int> orders;
        float yellow;
        std::vector<float> red, offset;
    };
    // In the first row each turn takes 20 + 3 = 23 s, so the second pair starts at 23 and every
    // light has the same 46 s cycle, which keeps the pairs in step. In the second row the unused
    // order 1 adds no time: order 2 starts at 13, straight after order 0.
    const Row rows[] = {
        {"two pairs taking turns", {20, 20, 20, 20}, {0, 1, 0, 1}, 3, {23, 23, 23, 23}, {0, 23, 0, 23}},
        {"an order with no light", {10, 10, 10}, {0, 2, 2}, 3, {13, 13, 13}, {0, 13, 13}},
        {"nothing stored", {0, 0}, {0, 0}, 3, {0, 0}, {0, 0}},
    };
    for (const Row& r : rows) {
        const auto t = TrafficLightGroup::computeTimings(r.greens, r.orders, r.yellow);
        // Stops the test on a wrong size, because the loop indexes the expected values by the
        // result's length.
        ASSERT_EQ(t.size(), r.red.size()) << r.what;
        for (std::size_t i = 0; i < t.size(); ++i) {
            EXPECT_FLOAT_EQ(t[i].red, r.red[i]) << r.what << " light " << i;
            EXPECT_FLOAT_EQ(t[i].offset, r.offset[i]) << r.what << " light " << i;
        }
    }
}

// Stored options go in through load, reach the child lights through applyTimings and come back out
// through save.
TEST(TrafficLightGroupTest, LoadApplyAndSaveThroughTheLights) {
    test::TestWorld w;
    GameObject* g = w.create("Crossing");
    auto* group = g->addComponent<TrafficLightGroup>();
    std::vector<TrafficLight*> lights;
    for (int i = 0; i < 4; ++i) {
        GameObject* l = GameObject::create("L" + std::to_string(i), g->transform());
        lights.push_back(l->addComponent<TrafficLight>());
        l->addComponent<TrafficLightPhase>();
    }
    OptionProperties data;
    for (int i = 0; i < 4; ++i) {
        // The number at the end of a key is the light's index, so green1 and order1 belong to the
        // second light.
        data.put("green" + std::to_string(i), RecordValue(20.0f));
        data.put("order" + std::to_string(i), RecordValue(int32_t(i % 2)));
    }
    group->load(data);
    EXPECT_FLOAT_EQ(group->yellow, 3.0f) << "no yellow stored: the default";
    group->applyTimings();
    EXPECT_FLOAT_EQ(lights[1]->goDuration, 20.0f);
    EXPECT_FLOAT_EQ(lights[1]->waitDuration, 3.0f);
    // Light 1 has order 1, so its red and its offset both equal the other turn's 20 + 3 s; light 2
    // has order 0 and starts at 0.
    EXPECT_FLOAT_EQ(lights[1]->stopDuration, 23.0f);
    EXPECT_FLOAT_EQ(lights[1]->baseTime, 23.0f);
    EXPECT_FLOAT_EQ(lights[2]->baseTime, 0.0f);
    OptionProperties saved;
    group->save(saved);
    ASSERT_NE(saved.find("order3"), nullptr);
    // std::get throws if the stored type differs, so this also checks that orders are saved as
    // int32_t and yellow as float.
    EXPECT_EQ(std::get<int32_t>(*saved.find("order3")), 1);
    EXPECT_FLOAT_EQ(std::get<float>(*saved.find("yellow")), 3.0f);
}
