// Route search: edge cases of the Part's rules, and the cheapest route on random grids checked
// against a plain Dijkstra over the same lanes and costs.
#include <gtest/gtest.h>

#include <limits>
#include <queue>
#include <random>
#include <unordered_map>
#include <unordered_set>

#include "roads/NavGraph.h"
#include "tests/roads/GraphFixture.h"

using namespace engine;
using test::GraphSketch;

namespace {

float routeLength(const std::vector<Vector3>& r) {
    float sum = 0.0f;
    for (std::size_t i = 1; i < r.size(); ++i) sum += (r[i] - r[i - 1]).magnitude();
    return sum;
}

TEST(RouteSearchTest, OneWayRoadRoutesAheadAndNotBack) {
    test::GraphWorld world;
    GraphSketch s;
    auto n = s.chain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
    NavGraph* g = world.graph(s.stream());
    // Start on the first segment, end on the fourth: the nodes after the start's from-node up to the
    // end segment's from-node.
    const auto ahead = g->findPathPoints({{3, 0, 1}}, {{34, 0, 1}}, 5.0f, false);
    EXPECT_EQ(ahead, (std::vector<Vector3>{{10, 0, 0}, {20, 0, 0}, {30, 0, 0}}));
    EXPECT_TRUE(g->findPathPoints({{34, 0, 1}}, {{3, 0, 1}}, 5.0f, false).empty()) << "behind on a one-way road";
    EXPECT_TRUE(g->findPathPoints({{3, 0, 20}}, {{34, 0, 1}}, 5.0f, false).empty()) << "no lane near the start";
    EXPECT_TRUE(g->findPathPoints({{3, 0, 1}}, {{34, 0, 20}}, 5.0f, false).empty()) << "no lane near the end";
    (void)n;
}

TEST(RouteSearchTest, SceneResultsGoThroughTheGraphFrame) {
    test::GraphWorld world;
    GraphSketch s;
    s.chain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    NavGraph* g = world.graph(s.stream());
    g->setGraphTransform(SafeTransform::fromPosition({100, 0, 50}));
    const auto local = g->findPathPoints({{103, 0, 51}}, {{124, 0, 51}}, 5.0f, false);
    const auto scene = g->findPathPoints({{103, 0, 51}}, {{124, 0, 51}}, 5.0f, true);
    EXPECT_EQ(local, (std::vector<Vector3>{{10, 0, 0}, {20, 0, 0}}));
    EXPECT_EQ(scene, (std::vector<Vector3>{{110, 0, 50}, {120, 0, 50}}));
}

TEST(RouteSearchTest, AParallelLaneCarriesTheRouteAcross) {
    test::GraphWorld world;
    GraphSketch s;
    // Two parallel one-way lanes; only the lower one leads on to the target.
    auto top = s.chain({{0, 0, 4}, {10, 0, 4}, {20, 0, 4}});
    auto low = s.chain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
    for (int i = 0; i < 3; ++i) s.nodes[std::size_t(top[std::size_t(i)])]->rightLane = s.key(low[std::size_t(i)]);
    NavGraph* g = world.graph(s.stream());
    const auto r = g->findPathPoints({{2, 0, 4.5f}}, {{35, 0, 0.5f}}, 2.0f, false);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), Vector3(30, 0, 0));
    bool crossed = false;
    for (Vector3 p : r) crossed = crossed || p.z == 0.0f;
    EXPECT_TRUE(crossed);
}

TEST(RouteSearchTest, ADeadEndBesideTheTargetIsNotTheTarget) {
    test::GraphWorld world;
    GraphSketch s;
    // The road to the target, and a short spur that ends a few metres from it but leads nowhere.
    auto road = s.chain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}, {40, 0, 0}});
    auto spur = s.chain({{10, 0, 0}, {20, 0, 6}});
    s.link(road[1], spur[0]);
    NavGraph* g = world.graph(s.stream());
    const auto r = g->findPathPoints({{2, 0, 0.5f}}, {{25, 0, 0.5f}}, 8.0f, false);
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r.back(), Vector3(20, 0, 0)) << "the route ends on the lane nearest the target";
}

TEST(RouteSearchTest, ALinkToAMissingNodeIsSkipped) {
    test::GraphWorld world;
    GraphSketch s;
    auto n = s.chain({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}, {30, 0, 0}});
    // A forward link into an empty slot of a cell that exists.
    s.nodes[std::size_t(n[1])]->forwardLinks.insert(s.nodes[std::size_t(n[1])]->forwardLinks.begin(),
                                                     RoadNodeRef{{0, 0}, 40});
    NavGraph* g = world.graph(s.stream());
    EXPECT_EQ(g->findPathPoints({{2, 0, 0.5f}}, {{25, 0, 0.5f}}, 3.0f, false),
              (std::vector<Vector3>{{10, 0, 0}, {20, 0, 0}}));
}

// A reference for the grid test: Dijkstra from the same seeded start keys over forward links and
// both parallel lanes, each step the straight distance between the nodes.
float referenceCost(NavGraph& g, const std::vector<std::pair<RoadNodeRef, float>>& seeds,
                    const std::unordered_set<RoadNodeRef>& ends) {
    using Entry = std::pair<float, RoadNodeRef>;
    auto cmp = [](const Entry& a, const Entry& b) { return a.first > b.first; };
    std::priority_queue<Entry, std::vector<Entry>, decltype(cmp)> open(cmp);
    std::unordered_map<RoadNodeRef, float> dist;
    for (auto [k, c] : seeds)
        if (!dist.count(k) || c < dist[k]) dist[k] = c, open.push({c, k});
    while (!open.empty()) {
        auto [c, k] = open.top();
        open.pop();
        if (c > dist[k]) continue;
        if (ends.count(k) && c > 0.0f) return c;
        auto n = g.getNode(k);
        std::vector<RoadNodeRef> next = n->forwardLinks;
        next.push_back(n->rightLane);
        next.push_back(n->leftLane);
        for (RoadNodeRef l : next) {
            auto m = l.isInvalid() ? nullptr : g.getNode(l);
            if (!m) continue;
            const float nc = c + (m->position - n->position).magnitude();
            if (!dist.count(l) || nc < dist[l]) dist[l] = nc, open.push({nc, l});
        }
    }
    return std::numeric_limits<float>::infinity();
}

TEST(RouteSearchTest, GridRoutesCostWhatTheCheapestRouteCosts) {
    for (unsigned seed : {1u, 2u, 3u, 4u, 5u, 6u}) {
        std::mt19937 rng(seed);
        std::uniform_real_distribution<float> jitter(-3.0f, 3.0f);
        std::uniform_int_distribution<int> coin(0, 3);
        test::GraphWorld world;
        GraphSketch s;
        const int size = 24;
        std::vector<int> id(size * size);
        for (int x = 0; x < size; ++x)
            for (int z = 0; z < size; ++z) id[x * size + z] = s.add({x * 12.0f + jitter(rng), 0, z * 12.0f + jitter(rng)});
        // Mostly two-way streets, some one-way, some missing: detours matter.
        auto connect = [&](int a, int b) {
            const int c = coin(rng);
            if (c == 0) return;
            if (c != 2) s.link(a, b);
            if (c != 1) s.link(b, a);
        };
        for (int x = 0; x < size; ++x)
            for (int z = 0; z < size; ++z) {
                if (x + 1 < size) connect(id[x * size + z], id[(x + 1) * size + z]);
                if (z + 1 < size) connect(id[x * size + z], id[x * size + z + 1]);
            }
        NavGraph* g = world.graph(s.stream());
        std::uniform_int_distribution<int> pick(0, size * size - 1);
        for (int q = 0; q < 10; ++q) {
            auto from = s.nodes[std::size_t(pick(rng))]->position, to = s.nodes[std::size_t(pick(rng))]->position;
            const Vector3 start = from + Vector3(0.4f, 0, 0.3f), end = to + Vector3(0.3f, 0, 0.4f);
            const float radius = 6.0f;
            std::vector<LanePosition> candidates;
            g->nearestLanePosition(start, radius, &candidates);
            std::vector<std::pair<RoadNodeRef, float>> seeds;
            for (const LanePosition& c : candidates)
                if (!c.fromKey.isInvalid() && (c.localPosition - start).magnitude() < radius)
                    seeds.push_back({c.fromKey, (c.localPosition - start).magnitude()});
            // The search's own seeds and ends: also every lane within reach of the start, and the
            // lanes of other ways about as near the end as the nearest.
            for (const auto& [c, d] : g->lanesWithin(start, radius)) seeds.push_back({c.fromKey, (c.localPosition - start).magnitude()});
            std::unordered_set<RoadNodeRef> endKeys;
            const LanePosition nearest = g->nearestLanePosition(end, radius);
            if (!nearest.fromKey.isInvalid()) {
                endKeys.insert(nearest.fromKey);
                const auto beside = g->lanesWithin(end, radius);
                for (const auto& [c, d] : beside)
                    if (d <= beside.front().second + 4.0f && !(c.toKey == nearest.fromKey) && !(c.fromKey == nearest.toKey))
                        endKeys.insert(c.fromKey);
            }
            if (seeds.empty() || endKeys.empty()) continue;
            const float reference = referenceCost(*g, seeds, endKeys);

            const auto route = g->findPathPoints({start}, {end}, radius, false);
            if (route.empty()) {
                // Empty also when the start node is the end node: nothing to drive.
                bool startIsEnd = false;
                for (auto& [k, c] : seeds) startIsEnd = startIsEnd || endKeys.count(k);
                EXPECT_TRUE(startIsEnd || reference == std::numeric_limits<float>::infinity())
                    << "seed " << seed << " query " << q << ": a route of cost " << reference << " exists";
                continue;
            }
            // The route leaves some seeded start node for its first point; the cheapest such start.
            float first = std::numeric_limits<float>::infinity();
            for (auto& [k, c] : seeds) {
                auto n = g->getNode(k);
                std::vector<RoadNodeRef> next = n->forwardLinks;
                next.push_back(n->rightLane);
                next.push_back(n->leftLane);
                for (RoadNodeRef l : next)
                    if (auto m = l.isInvalid() ? nullptr : g->getNode(l); m && m->position.equalsExactly(route.front()))
                        first = std::min(first, c + (m->position - n->position).magnitude());
            }
            EXPECT_NEAR(first + routeLength(route), reference, 1e-2f) << "seed " << seed << " query " << q;
        }
    }
}

}  // namespace
