#include <gtest/gtest.h>

#include <map>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/math/Random.h"
#include "engine/render/Primitives.h"
#include "tests/support/TestWorld.h"
#include "world/roads/ObjectScatterer.h"

using namespace engine;

namespace {

// Lines linked in the order they were added.
struct ListChain : RoadLine::Chain {
    std::vector<RoadLine*> lines;
    RoadLine* at(const RoadLine& l, int step) {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == &l) {
                const long j = long(i) + step;
                return j >= 0 && j < long(lines.size()) ? lines[std::size_t(j)] : nullptr;
            }
        return nullptr;
    }
    RoadLine* previousLine(const RoadLine& l) override { return at(l, -1); }
    RoadLine* nextLine(const RoadLine& l) override { return at(l, 1); }
};

struct ScatterWorld {
    test::TestWorld w;
    ListChain chain;
    ScatterDefinition* def = nullptr;
    GameObject* post = nullptr;
    ScatterWorld() {
        w.create("Dispatcher")->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        // A 1 m cube standing on its origin: 1 m along the line.
        post = GameObject::createTemplate("Post");
        Primitives::createChild(post->transform(), PrimitiveType::Cube, "Body", nullptr, {0, 0.5f, 0}, {1, 1, 1}, Quaternion::identity());
        def = w.create("Definition")->addComponent<ScatterDefinition>();
        def->objs = {post};
        def->minSpace = 1.0f;
        w.step(1);
    }
    // A line from x0 to x1 along +x in 1 m steps.
    ObjectScatterer* line(float x0, float x1) {
        auto* s = w.create("Line")->addComponent<ObjectScatterer>();
        s->uid = "Posts";
        s->def = def;
        static_cast<RoadLine*>(s)->chain = &chain;
        std::vector<Vector3> p, f, r;
        for (float x = x0; x <= x1 + 1e-3f; x += 1.0f) {
            p.emplace_back(x, 0, 0);
            f.emplace_back(1, 0, 0);
            r.emplace_back(0, 0, -1);
        }
        s->setGeometry(p, r, f, Bounds());
        chain.lines.push_back(s);
        return s;
    }
    static std::vector<float> xs(const ObjectScatterer& s) {
        std::vector<float> out;
        for (const GenObjEntry& e : s.instances)
            if (e) out.push_back(e->gen->transform()->transformPoint(e->pos).x);
        return out;
    }
};

}  // namespace

// 10 m of chain, 1 m posts 1 m apart: five posts at 0.5, 2.5, ... 8.5, each on the line its start
// lies on; every line ends with the next line's first post in its own frame, the last with none.
TEST(ObjectScattererTest, PostsAreSpacedAlongTheWholeChain) {
    ScatterWorld sw;
    ObjectScatterer* a = sw.line(0, 5);
    ObjectScatterer* b = sw.line(5, 10);
    b->rebuildFromStart();
    ASSERT_EQ(a->instances.size(), 4u);
    ASSERT_EQ(b->instances.size(), 3u);
    EXPECT_EQ(ScatterWorld::xs(*a), (std::vector<float>{0.5f, 2.5f, 4.5f, 6.5f}));
    EXPECT_EQ(ScatterWorld::xs(*b), (std::vector<float>{6.5f, 8.5f}));
    EXPECT_FALSE(b->instances.back()) << "the chain's last line ends with an empty marker";
    EXPECT_EQ(a->instances.back()->gen.get(), a) << "the end marker is expressed in its own line";
    for (const GenObjEntry& e : a->instances) EXPECT_NEAR(e->gen->transform()->transformPoint(e->pos).y, 0.0f, 1e-4f);
}

TEST(ObjectScattererTest, FitLengthSpreadsThePicksOverTheLength) {
    ScatterWorld sw;
    sw.def->fitLength = true;
    sw.def->minSpace = 0.5f;
    ObjectScatterer* a = sw.line(0, 10);
    a->regenerateChain();
    const auto x = ScatterWorld::xs(*a);
    ASSERT_GE(x.size(), 3u);
    // The last post ends at the end of the line: picks and gaps fill the 10 m exactly.
    EXPECT_NEAR(x.back() + 0.5f, 10.0f, 1e-3f);
}

// The stored density decides how many instances are spawned: all, none, about half.
TEST(ObjectScattererTest, TheDensityChoosesHowManySpawn) {
    struct Case {
        float prob;
        int low, high;
    };
    for (Case c : {Case{1.0f, 200, 200}, Case{0.0f, 0, 0}, Case{0.5f, 70, 130}}) {
        ScatterWorld sw;
        Random::initState(42);
        sw.def->prob = c.prob;
        ObjectScatterer* a = sw.line(0, 400);
        a->regenerateChain();
        ASSERT_EQ(a->instances.size(), 201u);
        a->slicedUpdate();
        sw.w.step(3);
        const int spawned = a->transform()->childCount();
        EXPECT_GE(spawned, c.low) << c.prob;
        EXPECT_LE(spawned, c.high) << c.prob;
        EXPECT_EQ(a->lastAppliedProbability, c.prob);
    }
    ScatterDefinition d;
    d.prob = 0.8f;
    EXPECT_EQ(d.currentProbability(), 0.8f);
    d.option = "Trees";
    EXPECT_EQ(d.currentProbability(), 1.0f) << "no settings store: everything";
}

// Spawns posted for a placement that has been replaced since never arrive.
TEST(ObjectScattererTest, SpawnsOfAnOldPlacementAreDropped) {
    ScatterWorld sw;
    ObjectScatterer* a = sw.line(0, 10);
    a->regenerateChain();
    a->applyInstances();
    a->regenerateChain();
    sw.w.step(3);
    EXPECT_EQ(a->transform()->childCount(), 0);
}

TEST(ObjectScattererTest, TheRecordKeepsEmptyEntries) {
    ScatterWorld sw;
    ObjectScatterer* a = sw.line(0, 10);
    a->instances = {GenObjInfo{a, 0, {1, 2, 3}, Quaternion::euler(0, 90, 0)}, std::nullopt, std::nullopt};
    MemoryStream m;
    BinaryWriter w(m);
    a->save(w, 1);
    EXPECT_EQ(m.bytes().size(), std::size_t(4 + 4 + 28 + 4 + 4));
    m.seek(0);
    BinaryReader r(m);
    ObjectScatterer* b = sw.line(0, 10);
    b->load(r, 1);
    ASSERT_EQ(b->instances.size(), 3u);
    ASSERT_TRUE(b->instances[0]);
    EXPECT_EQ(b->instances[0]->pos, Vector3(1, 2, 3));
    EXPECT_EQ(b->instances[0]->gen.get(), b);
    EXPECT_FALSE(b->instances[1]);
    EXPECT_FALSE(ObjectScatterer::entriesFromBytes(std::vector<std::uint8_t>{5, 0, 0, 0, 1, 0})) << "cut data is refused";
}
