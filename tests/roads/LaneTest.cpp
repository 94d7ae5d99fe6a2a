// Lane queries (nearest lane, ring crossings, traffic points) and lane walking on graphs made in code.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "roads/GraphPointTag.h"
#include "roads/NavGraph.h"
#include "roads/TrafficPointRef.h"
#include "roads/VehicleKindFlags.h"
#include "tests/roads/GraphFixture.h"

using namespace engine;
using test::GraphSketch;

namespace {

struct LaneWorld : ::testing::Test {
    test::GraphWorld world;
    GraphSketch sketch;
    NavGraph* graph = nullptr;
    void load() { graph = world.graph(sketch.stream()); }
    LanePosition at(int from, int to, float offset) { return graph->lanePositionOn(sketch.key(from), sketch.key(to), offset); }
};

// A straight one-way road along x: nodes every 10 m from x = 0 to 40.
struct StraightRoad : LaneWorld {
    std::vector<int> n;
    void SetUp() override {
        n = sketch.chain({{0, 0, 5}, {10, 0, 5}, {20, 0, 5}, {30, 0, 5}, {40, 0, 5}});
        load();
    }
};

TEST_F(StraightRoad, NearestLaneProjectsOntoTheSegmentWithinTheRadius) {
    const LanePosition beside = graph->nearestLanePosition({15, 0, 7}, 3.0f);
    EXPECT_EQ(beside.fromKey, sketch.key(n[1]));
    EXPECT_EQ(beside.toKey, sketch.key(n[2]));
    EXPECT_FLOAT_EQ(beside.offset, 5.0f);
    EXPECT_EQ(beside.position(), Vector3(15, 0, 5));
    EXPECT_EQ(beside.direction(), Vector3(1, 0, 0));
    EXPECT_EQ(beside.previousKey, sketch.key(n[0]));
    EXPECT_TRUE(graph->nearestLanePosition({15, 0, 7}, 1.0f).isInvalid()) << "2 m away is outside a 1 m radius";

    // Past the dead end, within reach of the last node: the offset runs past the segment.
    const LanePosition past = graph->nearestLanePosition({42, 0, 5}, 3.0f);
    EXPECT_EQ(past.toKey, sketch.key(n[4]));
    EXPECT_FLOAT_EQ(past.offset, 12.0f);
    EXPECT_EQ(past.position(), Vector3(42, 0, 5));
}

TEST_F(StraightRoad, CandidatesHoldTheLooseEndsAndLastTheResult) {
    std::vector<LanePosition> candidates;
    graph->nearestLanePosition({20, 0, 6}, 2.0f, &candidates);
    ASSERT_EQ(candidates.size(), 3u);
    // The first node has no backward links: its forward segment at its start. The last has no
    // forward links: its backward segment one metre from it.
    EXPECT_EQ(candidates[0].fromKey, sketch.key(n[0]));
    EXPECT_FLOAT_EQ(candidates[0].offset, 0.0f);
    EXPECT_EQ(candidates[1].fromKey, sketch.key(n[4]));
    EXPECT_EQ(candidates[1].toKey, sketch.key(n[3]));
    EXPECT_FLOAT_EQ(candidates[1].offset, 1.0f);
    EXPECT_EQ(candidates[2].fromKey, sketch.key(n[1]));
}

TEST_F(StraightRoad, WalkingAlongAndBack) {
    std::vector<Vector3> trail;
    const LanePosition start = at(n[0], n[1], 2.0f);
    const LanePosition same = start.moveAlong(5.0f, nullptr, 0);
    EXPECT_EQ(same.fromKey, sketch.key(n[0]));
    EXPECT_FLOAT_EQ(same.offset, 7.0f);
    EXPECT_FLOAT_EQ(start.moveAlong(0.0f, nullptr, 0).offset, 2.0f);

    const LanePosition two = start.moveAlong(20.0f, nullptr, 0, &trail);
    EXPECT_EQ(two.fromKey, sketch.key(n[2]));
    EXPECT_EQ(two.toKey, sketch.key(n[3]));
    EXPECT_FLOAT_EQ(two.offset, 2.0f);
    EXPECT_EQ(two.position(), Vector3(22, 0, 5));
    ASSERT_EQ(trail.size(), 4u) << "start, the two nodes passed, the end";
    EXPECT_EQ(trail[0], Vector3(2, 0, 5));
    EXPECT_EQ(trail[1], Vector3(10, 0, 5));
    EXPECT_EQ(trail[2], Vector3(20, 0, 5));
    EXPECT_EQ(trail[3], Vector3(22, 0, 5));

    // Back by 3 from offset 2 on the segment from n1: one metre before n1, on the segment n0 -> n1.
    const LanePosition back = at(n[1], n[2], 2.0f).moveAlong(-3.0f, nullptr, 0);
    EXPECT_EQ(back.fromKey, sketch.key(n[0]));
    EXPECT_EQ(back.toKey, sketch.key(n[1]));
    EXPECT_FLOAT_EQ(back.offset, 9.0f);

    EXPECT_TRUE(at(n[2], n[3], 1.0f).moveAlong(30.0f, nullptr, 0).isInvalid()) << "off the dead end";
}

TEST_F(StraightRoad, AnInvalidPositionAnswersNeutrallyWithoutAGraph) {
    const LanePosition none = LanePosition::invalid();
    EXPECT_TRUE(none.isInvalid());
    EXPECT_TRUE(none.moveAlong(5.0f, nullptr, 0).isInvalid());
    EXPECT_EQ(none.turnAhead(50.0f, nullptr, 0), 0);
    EXPECT_FALSE(none.findSideLaneAhead(50.0f, nullptr, 0).found);
    EXPECT_EQ(none.trafficPointAhead(50.0f, nullptr, 0).point, nullptr);
    EXPECT_EQ(none.curvatureAhead(50.0f, nullptr, 0).angleSum, 0.0f);
    EXPECT_EQ(none.position(), Vector3());
}

TEST_F(StraightRoad, TrafficPointsAttachOnceAndAreFoundAhead) {
    auto p = graph->addTrafficPoint({23, 0, 6}, "PointStop");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->fromNode, sketch.key(n[2]));
    EXPECT_FLOAT_EQ(p->distance, 3.0f);
    EXPECT_EQ(graph->addTrafficPoint({27, 0, 5}, "Other"), p) << "a node keeps its one point and its name";
    EXPECT_EQ(p->ruleName, "PointStop");
    EXPECT_EQ(graph->addTrafficPoint({23, 0, 20}, "Far"), nullptr);

    const auto ahead = at(n[0], n[1], 4.0f).trafficPointAhead(40.0f, nullptr, 0);
    EXPECT_EQ(ahead.point, p);
    EXPECT_FLOAT_EQ(ahead.distance, 19.0f) << "6 m to n1, 10 m to n2, 3 m on";
    EXPECT_EQ(at(n[0], n[1], 4.0f).trafficPointAhead(10.0f, nullptr, 0).point, nullptr) << "beyond the distance";
}

// A junction: the road comes in along x and splits at J into a straight branch and one to the left
// (towards +z); a right-hand lane runs beside the incoming road the other way.
struct Junction : LaneWorld {
    int a = 0, j = 0, straight = 0, left = 0, beside = 0, besideNext = 0;
    std::shared_ptr<GraphPointTag> carsOnly;
    void SetUp() override {
        a = sketch.add({0, 0, 0});
        j = sketch.add({10, 0, 0});
        straight = sketch.add({20, 0, 0});
        left = sketch.add({17, 0, 7});
        sketch.link(a, j);
        sketch.link(j, straight);
        sketch.link(j, left);
        // The lane on the right of a -> j (-z side) runs the other way.
        besideNext = sketch.add({0, 0, -3});
        beside = sketch.add({10, 0, -3});
        sketch.link(beside, besideNext);
        sketch.nodes[std::size_t(a)]->rightLane = sketch.key(besideNext);
        sketch.nodes[std::size_t(j)]->rightLane = sketch.key(beside);
        load();
    }
};

TEST_F(Junction, RouteChoicesFollowStraightWithoutKindsAndRepeatPerVehicle) {
    const LanePosition p = at(a, j, 5.0f);
    EXPECT_EQ(p.moveAlong(8.0f, nullptr, 0).toKey, sketch.key(straight));
    VehicleKindFlags car;
    car.car = true;
    for (int v : {0, 7, 13}) {
        const RoadNodeRef first = p.moveAlong(8.0f, &car, v).toKey;
        EXPECT_EQ(p.moveAlong(8.0f, &car, v).toKey, first) << "vehicle " << v;
        EXPECT_EQ(p.moveAlong(8.0f, &car, v + 30).toKey, first) << "vehicle numbers 30 apart choose alike";
    }
    EXPECT_EQ(p.turnAhead(30.0f, nullptr, 0), 0) << "the straight continuation is no turn";
}

TEST_F(Junction, TurnsAndSideLanesAhead) {
    VehicleKindFlags car;
    car.car = true;
    // Find a vehicle number that takes the left branch, then the turn is to the left (-1).
    int leftVehicle = -1;
    for (int v = 0; v < 30 && leftVehicle < 0; ++v)
        if (at(a, j, 5.0f).moveAlong(8.0f, &car, v).toKey == sketch.key(left)) leftVehicle = v;
    ASSERT_GE(leftVehicle, 0) << "some vehicle takes the left branch";
    EXPECT_EQ(at(a, j, 5.0f).turnAhead(30.0f, &car, leftVehicle), -1);

    const auto side = at(a, j, 2.0f).findSideLaneAhead(30.0f, nullptr, 0);
    EXPECT_TRUE(side.found);
    EXPECT_EQ(side.nodePoint, Vector3(10, 0, 0));
    EXPECT_EQ(side.lanePoint, Vector3(10, 0, -3));

    const auto info = at(a, j, 0.0f).rightLaneInfo();
    EXPECT_FALSE(info.exists) << "the lane beside a has no straight continuation of its own";
    const auto atJ = graph->rightLaneInfo(sketch.key(j));
    EXPECT_TRUE(atJ.exists);
    EXPECT_TRUE(atJ.opposite) << "the lane beside runs the other way";
    EXPECT_FLOAT_EQ(atJ.offset, 3.0f);
}

// The built-in roads name no tag asset that exists. A route choice on the traffic thread asks for the
// tags of the branches; asking the frame thread again for a missing one at every choice made each
// driver's plan wait about a frame per branch (a whole AI step took over a second with 50 cars).
TEST_F(Junction, RouteChoicesOnAWorkerAskForAMissingTagOnlyOnceInAWhile) {
    VehicleKindFlags car;
    car.car = true;
    const LanePosition p = at(a, j, 5.0f);
    std::atomic<bool> done{false};
    std::thread traffic([&] {
        for (int v = 0; v < 40; ++v) p.moveAlong(8.0f, &car, v);
        done = true;
    });
    // The frame thread: every wait of the worker shows as a queued item here (it blocks until run).
    int asked = 0;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!done && std::chrono::steady_clock::now() < limit) {
        if (MainThreadDispatcher::queuedCount() > 0) {
            ++asked;
            MainThreadDispatcher::drainQueue(1000);
        } else {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    traffic.join();
    ASSERT_TRUE(done);
    EXPECT_LE(asked, 4) << "40 choices among two branches with a missing tag (it was asked 80 times)";

    // Once the retry time has passed a tag that has appeared meanwhile is found.
    NavGraph::NodePtr late = graph->getNode(sketch.key(left));
    late->pathName = "LateTestTag";
    EXPECT_EQ(late->pointTag(), nullptr);
    Resources::registerTemplate("AI/LateTestTag", [] {
        GameObject* g = GameObject::createTemplate("LateTestTag");
        g->addComponent<GraphPointTag>()->filter.car = 0.5f;
        return g;
    });
    EXPECT_EQ(late->pointTag(), nullptr) << "not asked again before the retry time";
    std::this_thread::sleep_for(RoadGraphNode::missingTagRetry + std::chrono::milliseconds(50));
    GraphPointTag* found = late->pointTag();
    ASSERT_NE(found, nullptr);
    EXPECT_FLOAT_EQ(found->filter.car, 0.5f);
}

TEST(LaneInfoTest, AnOppositeRightLaneReportsItsLateralOffset) {
    test::GraphWorld world;
    GraphSketch s;
    auto ours = s.chain({{0, 0, 0}, {10, 0, 0}});
    auto theirs = s.chain({{10, 0, -4}, {0, 0, -4}});
    auto back = s.add({-10, 0, -4});
    s.link(theirs[1], back);
    s.nodes[std::size_t(ours[0])]->rightLane = s.key(theirs[1]);
    NavGraph* g = world.graph(s.stream());
    const auto info = g->rightLaneInfo(s.key(ours[0]));
    EXPECT_TRUE(info.exists);
    EXPECT_TRUE(info.opposite);
    EXPECT_FLOAT_EQ(info.offset, 4.0f);
    EXPECT_FALSE(g->leftLaneInfo(s.key(ours[0])).exists);
}

TEST(CurvatureTest, ABendAddsItsAngleAndALeftTurnAPositiveSide) {
    test::GraphWorld world;
    GraphSketch s;
    // East, then north-east, then north: two 45-degree turns to the left (towards +z).
    auto n = s.chain({{0, 0, 0}, {10, 0, 0}, {17.071f, 0, 7.071f}, {17.071f, 0, 17.071f}});
    NavGraph* g = world.graph(s.stream());
    const auto c = g->lanePositionOn(s.key(n[0]), s.key(n[1]), 0.0f).curvatureAhead(25.0f, nullptr, 0);
    EXPECT_NEAR(c.angleSum, 90.0f, 0.1f);
    EXPECT_GT(c.sideSum, 0.0f);
    EXPECT_EQ(g->lanePositionOn(s.key(n[0]), s.key(n[1]), 0.0f).curvatureAhead(60.0f, nullptr, 0).angleSum, 0.0f)
        << "a walk that runs off the road reports no bend";
}

TEST(RingQueryTest, CrossingsOfACircleAreFoundInCellsOnEverySide) {
    test::GraphWorld world;
    GraphSketch s;
    // Four long straight lanes around the origin, 30 m from it, crossing cells on every side
    // (negative cells included); nodes every 10 m.
    auto line = [&](Vector3 from, Vector3 step) {
        std::vector<Vector3> points;
        for (int i = 0; i <= 20; ++i) points.push_back(from + step * float(i));
        s.chain(points);
    };
    line({-100, 0, 30}, {10, 0, 0});
    line({100, 0, -30}, {-10, 0, 0});
    line({30, 0, -100}, {0, 0, 10});
    line({-30, 0, 100}, {0, 0, -10});
    NavGraph* g = world.graph(s.stream());
    const float radius = 50.0f;
    const auto found = g->segmentsNear({0, 0, 0}, radius);
    // Each lane crosses the circle twice, at 40 m along it from its nearest point to the origin.
    const std::vector<Vector3> expected = {{-40, 0, 30}, {40, 0, 30}, {-40, 0, -30}, {40, 0, -30},
                                           {30, 0, -40}, {30, 0, 40}, {-30, 0, -40}, {-30, 0, 40}};
    for (const LanePosition& p : found) EXPECT_NEAR(p.position().magnitude(), radius, 1e-3f);
    for (Vector3 e : expected) {
        bool hit = false;
        for (const LanePosition& p : found) hit = hit || (p.position() - e).magnitude() < 1e-3f;
        EXPECT_TRUE(hit) << "no crossing found at " << e.x << ", " << e.z;
    }
}

}  // namespace
