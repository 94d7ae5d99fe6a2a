/*
 * Builds navigation graphs from vertex and index lists or from text, labels their lanes and merges
 * them, then checks the links, side lanes and weld counts that result. Each test makes its graphs
 * inside a BuildWorld and follows the same order: build, label, then merge where a second piece is
 * involved. Nodes are looked up again by position rather than by vertex number, because a node is
 * known by its cell and index once it is in a graph. The last test takes the whole path from a
 * text source to stored data and back into a second graph.
 */
#include <gtest/gtest.h>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextAsset.h"
#include "roads/NavGraph.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

struct BuildWorld {
    test::TestWorld w;
    BuildWorld() {
        w.create("Dispatcher")->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        w.step(1);
    }
    // The object is inactive while isMain and type are set, so the graph is activated with its
    // final values and not with the defaults.
    NavGraph* graph(const std::string& name = "Graph", bool isMain = false, NavGraphKind kind = NavGraphKind::Road) {
        GameObject* g = w.create(name);
        g->setActive(false);
        auto* graph = g->addComponent<NavGraph>();
        graph->isMain = isMain;
        graph->type = kind;
        g->setActive(true);
        return graph;
    }
};

// The radius of 1 cm makes this a lookup of the node at p: a neighbour 5 cm off, as in the weld
// test, is not taken for it.
RoadNodeRef at(NavGraph& g, Vector3 p) { return g.findNearestNode(p, 0.01f); }

}  // namespace

TEST(NavGraphBuildTest, ObjLinesNegateXCountFromOneAndSkipOtherLines) {
    std::vector<Vector3> v;
    std::vector<int> i;
    // Only the first vertex line counts: "v 4 5" has two numbers and "v  1 2 3" a double space, so
    // both are skipped, while the \r after the first is tolerated. Lines "l 1 2" and "l 2 3"
    // become 0, 1 and 1, 2. The parser does not compare indices with the vertex count, since 2 is
    // accepted here beside a single vertex; buildFromLines does that.
    NavGraph::parseObjLines("v 1 2 3\r\nv 4 5\nl 1 2\nx 1 2 3\nv  1 2 3\nl 2 3\n", v, i);
    ASSERT_EQ(v.size(), 1u);
    EXPECT_EQ(v[0], Vector3(-1, 2, 3));
    EXPECT_EQ(i, (std::vector<int>{0, 1, 1, 2}));
    // A line with too few numbers is skipped, but a word in place of a number throws.
    EXPECT_THROW(NavGraph::parseObjLines("v 1 zwei 3", v, i), std::invalid_argument);
}

// A broken piece must never reach the node lists: a bad index used to read past the vertices.
TEST(NavGraphBuildTest, BuildFromLinesRefusesBadIndicesAndFullCells) {
    BuildWorld bw;
    struct Case {
        const char* what;
        std::vector<Vector3> vertices;
        std::vector<int> indices;
    };
    // All 32768 vertices share one position and so fall into one cell. The count is one above
    // 32767, the largest value of a key's 16-bit index. The index list of that case is valid, so
    // only the crowding can cause the refusal.
    std::vector<Vector3> crowded(32768, Vector3(1, 0, 1));
    const Case cases[] = {
        {"index past the vertices", {{0, 0, 0}, {1, 0, 0}}, {0, 2}},
        {"negative index", {{0, 0, 0}, {1, 0, 0}}, {-1, 0}},
        {"odd index list", {{0, 0, 0}, {1, 0, 0}}, {0, 1, 1}},
        {"more nodes in a cell than a key numbers", crowded, {0, 1}},
    };
    for (const Case& c : cases) {
        NavGraph* g = bw.graph();
        EXPECT_FALSE(g->buildFromLines(c.vertices, c.indices)) << c.what;
        EXPECT_TRUE(g->allNodes().empty()) << c.what;
        EXPECT_TRUE(bw.w.logContains("nothing built")) << c.what;
    }
}

TEST(NavGraphBuildTest, AStraightLineIsOneLaneWalkedFromItsEnd) {
    BuildWorld bw;
    NavGraph* g = bw.graph();
    // Indices are read in pairs, one segment each: 0-1 and 1-2 share vertex 1, which becomes the
    // middle node with two links.
    ASSERT_TRUE(g->buildFromLines({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {0, 1, 1, 2}));
    g->labelFromEnds();
    auto a = g->getNode(at(*g, {0, 0, 0})), b = g->getNode(at(*g, {10, 0, 0})), c = g->getNode(at(*g, {20, 0, 0}));
    ASSERT_TRUE(a && b && c);
    // Both a and c are open ends, so the line could be walked either way; the expected lists fix
    // the direction as a to c.
    EXPECT_EQ(b->forwardLinks, (std::vector<RoadNodeRef>{c->key}));
    EXPECT_EQ(b->backwardLinks, (std::vector<RoadNodeRef>{a->key}));
    EXPECT_EQ(b->straightForward, c->key);
    EXPECT_EQ(b->straightBackward, a->key);
    EXPECT_TRUE(b->rightLane.isInvalid() && b->leftLane.isInvalid());
    for (auto& n : {a, b, c}) {
        EXPECT_TRUE(n->labelled);
        EXPECT_EQ(n->pathName, "Path");
    }
}

// A T crossing W - C - E with the stem S on the -z side: walking along the bar, the stem is the
// right lane (left-handed, y up); walking up the stem, W is on the left and E on the right.
TEST(NavGraphBuildTest, LanesOfATCrossingByWalkingDirection) {
    struct Case {
        const char* what;
        Vector3 from, to;
        std::vector<Vector3> forward, backward;
        Vector3 right, left;
        // The flags are needed because an empty position in the table is (0, 0, 0), which is also
        // where C lies, so it cannot stand for "no lane".
        bool hasRight, hasLeft;
        std::vector<Vector3> untouched;
    };
    // The stem meets the bar at a right angle, so coming up from S there is nothing ahead of C:
    // forward is empty and both bar ends become side lanes.
    const Vector3 W(-10, 0, 0), C(0, 0, 0), E(10, 0, 0), S(0, 0, -10);
    const Case cases[] = {
        {"along the bar", W, C, {E}, {W}, S, {}, true, false, {S}},
        {"against the bar", E, C, {W}, {E}, {}, S, false, true, {S}},
        {"up the stem", S, C, {}, {S}, E, W, true, true, {W, E}},
    };
    for (const Case& c : cases) {
        BuildWorld bw;
        NavGraph* g = bw.graph();
        // The vertices are W, C, E, S in that order, so the pairs are W-C, C-E and C-S.
        ASSERT_TRUE(g->buildFromLines({W, C, E, S}, {0, 1, 1, 2, 1, 3}));
        // The two nodes give the start and the direction of the walk; swapping W for E as the
        // start swaps forward with backward and right with left.
        auto seeded = g->labelLanes("Main", at(*g, c.from), at(*g, c.to));
        auto centre = g->getNode(at(*g, C));
        auto keys = [&](const std::vector<Vector3>& ps) {
            std::vector<RoadNodeRef> out;
            for (Vector3 p : ps) out.push_back(at(*g, p));
            return out;
        };
        EXPECT_EQ(centre->forwardLinks, keys(c.forward)) << c.what;
        EXPECT_EQ(centre->backwardLinks, keys(c.backward)) << c.what;
        EXPECT_EQ(centre->rightLane, c.hasRight ? at(*g, c.right) : RoadNodeRef::invalid()) << c.what;
        EXPECT_EQ(centre->leftLane, c.hasLeft ? at(*g, c.left) : RoadNodeRef::invalid()) << c.what;
        EXPECT_EQ(centre->pathName, "Main") << c.what;
        // A side lane is a lane of its own: the walk never turns into it.
        for (Vector3 p : c.untouched) EXPECT_FALSE(g->getNode(at(*g, p))->labelled) << c.what;
        // The walk returns the nodes it labelled: W, C and E along the bar (4 - 1), but just S and
        // C up the stem (4 - 2).
        EXPECT_EQ(seeded.size(), 4u - c.untouched.size()) << c.what;
    }
}

TEST(NavGraphBuildTest, TwoNeighboursAheadMakeAJunctionTheWalkStopsAt) {
    BuildWorld bw;
    NavGraph* g = bw.graph();
    // W - C, then two ways on ahead: E and NE (both within 60 degrees of +x).
    ASSERT_TRUE(g->buildFromLines({{-10, 0, 0}, {0, 0, 0}, {10, 0, 0}, {10, 0, 5}, {20, 0, 0}}, {0, 1, 1, 2, 1, 3, 2, 4}));
    // Seen from the centre, E lies at 0 degrees to the walking direction and NE at about 27 (5
    // across, 10 along), so both count as ahead.
    auto labelled = g->labelLanes("Path", at(*g, {-10, 0, 0}), at(*g, {0, 0, 0}));
    auto centre = g->getNode(at(*g, {0, 0, 0}));
    EXPECT_TRUE(centre->labelled);
    EXPECT_EQ(centre->forwardLinks.size(), 2u);
    EXPECT_EQ(centre->pathName, "") << "a junction keeps no path name";
    // These are the start node and the junction itself, which is labelled although the walk ends
    // there.
    EXPECT_EQ(labelled.size(), 2u) << "the walk stops at the junction";
    EXPECT_FALSE(g->getNode(at(*g, {10, 0, 0}))->labelled);
    EXPECT_EQ(centre->straightForward, at(*g, {10, 0, 0})) << "the way most opposite to where it came from";
}

// Two road pieces whose ends lie 0.05 m apart become one network; at 0.5 m they stay apart, and a
// through node of the main graph is never welded onto.
TEST(NavGraphBuildTest, MergeWeldsOpenEndsWithinTenCentimetres) {
    struct Case {
        float gap;
        bool welds;
    };
    for (Case c : {Case{0.05f, true}, Case{0.5f, false}}) {
        BuildWorld bw;
        NavGraph* main = bw.graph("Main", true);
        NavGraph* first = bw.graph("First");
        ASSERT_TRUE(first->buildFromLines({{0, 0, 0}, {10, 0, 0}}, {0, 1}));
        first->labelFromEnds();
        main->mergeGraph(*first);
        NavGraph* second = bw.graph("Second");
        ASSERT_TRUE(second->buildFromLines({{10 + c.gap, 0, 0}, {20, 0, 0}}, {0, 1}));
        // Labelling comes before the merge: the first piece ends at its open end and the second
        // starts there, so the welded node gets one backward link from one and one forward link
        // from the other.
        second->labelFromEnds();
        auto result = main->mergeGraph(*second);
        // Two pieces of two nodes make four; a weld turns the two facing ends into one node, which
        // leaves three.
        const std::size_t expected = c.welds ? 3u : 4u;
        EXPECT_EQ(main->allNodes().size(), expected) << c.gap;
        // With a gap of 0.05 the second piece's end is outside this 0.01 radius, so finding a node
        // here also shows that a weld keeps the main graph's position.
        auto end = main->getNode(main->findNearestNode({10, 0, 0}, 0.01f));
        ASSERT_TRUE(end);
        if (c.welds) {
            EXPECT_EQ(end->weldCount, 1);
            EXPECT_EQ(end->links.size(), 2u) << "the welded node has the links of both ends";
            EXPECT_EQ(end->forwardLinks.size(), 1u);
            EXPECT_EQ(end->backwardLinks.size(), 1u);
            ASSERT_EQ(result.size(), 1u);
            EXPECT_EQ(result[0], end->key);
        } else {
            EXPECT_EQ(end->weldCount, 0);
            EXPECT_TRUE(result.empty());
        }
    }
}

TEST(NavGraphBuildTest, APieceOnAThroughNodeIsAddedBesideIt) {
    BuildWorld bw;
    NavGraph* main = bw.graph("Main", true);
    NavGraph* line = bw.graph("Line");
    ASSERT_TRUE(line->buildFromLines({{0, 0, 0}, {10, 0, 0}, {20, 0, 0}}, {0, 1, 1, 2}));
    line->labelFromEnds();
    main->mergeGraph(*line);
    NavGraph* cross = bw.graph("Cross");
    // The first vertex lies exactly on the line's middle node, which already has a link on each
    // side and is therefore no open end.
    ASSERT_TRUE(cross->buildFromLines({{10, 0, 0}, {10, 0, 10}, {10, 0, 20}}, {0, 1, 1, 2}));
    cross->labelFromEnds();
    // Label the piece's first node as a through node too.
    auto result = main->mergeGraph(*cross);
    // Three nodes from each piece; a weld would have left five.
    EXPECT_EQ(main->allNodes().size(), 6u);
    // The result names the piece's own new node here, not a welded one. It has to be fetched by
    // this key, because two nodes now share the position (10, 0, 0) and a search by position could
    // return either.
    ASSERT_EQ(result.size(), 1u);
    auto added = main->getNode(result[0]);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->position, Vector3(10, 0, 0));
    EXPECT_EQ(added->weldCount, 0);
}

// A graph that has only an authoring text builds its nodes, labels them and keeps the result as its
// data, ready to be read again.
TEST(NavGraphBuildTest, AGraphWithOnlyATextSourceBuildsAndSavesItsData) {
    BuildWorld bw;
    Resources::registerAsset<TextAsset>("Test/CrossingLines", [] {
        return std::make_shared<TextAsset>("CrossingLines", std::string_view("v 0 0 0\nv -10 0 0\nv -20 0 0\nl 1 2\nl 2 3\n"));
    });
    GameObject* o = bw.w.create("Authored");
    o->setActive(false);
    auto* g = o->addComponent<NavGraph>();
    g->graphSrc = Resources::load<TextAsset>("Test/CrossingLines");
    o->setActive(true);
    ASSERT_TRUE(g->hasSource());
    // The text says x = -10 for the middle vertex; parsing negates x, so the node is at +10.
    auto middle = g->getNode(g->findNearestNode({10, 0, 0}, 0.1f));
    ASSERT_TRUE(middle);
    EXPECT_EQ(middle->links.size(), 2u);
    EXPECT_FALSE(g->data.empty()) << "the build is kept as the graph's data";

    GameObject* copy = bw.w.create("Copy");
    copy->setActive(false);
    auto* again = copy->addComponent<NavGraph>();
    // The copy gets the data and no graphSrc, so its three nodes can come only from the saved
    // stream.
    again->data = g->data;
    copy->setActive(true);
    EXPECT_EQ(again->allNodes().size(), 3u);
    auto m2 = again->getNode(again->findNearestNode({10, 0, 0}, 0.1f));
    ASSERT_TRUE(m2);
    EXPECT_EQ(m2->links.size(), 2u);
}
