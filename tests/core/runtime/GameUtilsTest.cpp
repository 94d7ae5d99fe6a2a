/*
 * Covers a set of helper functions with no common state: length-prefixed blocks, unique ids,
 * unpacking a bundle into a folder, path and mesh geometry, weighted choice, frame spacing,
 * deferred destruction and debug lines. Most tests call a helper with small inputs worked out by
 * hand and compare the result. Those that touch the disk use a temporary folder, and those that
 * depend on frames step a test world. Two helpers take a replaceable hook, the tick source and the
 * line sink; the tests set these to lambdas over local variables and must clear them before those
 * go out of scope.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/runtime/GameUtils.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Time.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/ReadError.h"
#include "engine/math/Random.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using engine::Vector3;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Compares component by component with a tolerance of 0.001, since the expected values are exact
// and the computed ones are rounded.
void expectNear(Vector3 a, Vector3 b, const char* what = "") {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
    EXPECT_NEAR(a.z, b.z, 1e-3f) << what;
}

// Writes the bundle layout by hand: the folder count and names, then the file count, and for each
// file its path, size and bytes. Folders and files keep the order given, which lets a test place a
// good entry behind bad ones.
struct Bundle {
    std::vector<std::string> folders;
    std::vector<std::pair<std::string, std::string>> files;
    Bytes bytes() const {
        engine::MemoryStream m;
        engine::BinaryWriter w(m);
        w.writeInt32(static_cast<std::int32_t>(folders.size()));
        for (auto& f : folders) w.writeString(f);
        w.writeInt32(static_cast<std::int32_t>(files.size()));
        for (auto& [path, content] : files) {
            w.writeString(path);
            w.writeInt32(static_cast<std::int32_t>(content.size()));
            w.writeBytes(std::span(reinterpret_cast<const std::uint8_t*>(content.data()), content.size()));
        }
        return m.takeBytes();
    }
};

}  // namespace

// ---- sized blocks ----

TEST(GameUtilsBlocks, EmptyAndNestedBlocksCoverTheirOwnLength) {
    engine::MemoryStream m;
    engine::BinaryWriter w(m);
    // Each begin returns what the matching end needs to fill in the length, so blocks must be
    // closed from the inside out.
    auto outer = GameUtils::beginSizedBlock(w);
    w.writeInt32(11);
    auto empty = GameUtils::beginSizedBlock(w);
    GameUtils::endSizedBlock(w, empty);
    auto inner = GameUtils::beginSizedBlock(w);
    w.writeInt32(22);
    w.writeInt32(33);  // a field an older reader does not know
    GameUtils::endSizedBlock(w, inner);
    GameUtils::endSizedBlock(w, outer);
    w.writeInt32(99);  // the next record
    ASSERT_TRUE(w.ok());

    auto bytes = m.takeBytes();
    auto s = engine::MemoryStream::readOnly(bytes);
    engine::BinaryReader r(s);
    std::int64_t outerEnd = GameUtils::readBlockEnd(r);
    // A length includes its own 8-byte field. From 0: the outer length 8, the value 11 in 4, the
    // empty block 8, the inner length 8 and its two ints 8, which makes 36.
    EXPECT_EQ(outerEnd, 8 + 4 + 8 + 8 + 8);
    EXPECT_EQ(r.readInt32(), 11);
    std::int64_t emptyEnd = GameUtils::readBlockEnd(r);
    EXPECT_EQ(emptyEnd, r.position());  // length 8: nothing inside
    GameUtils::seekTo(r, emptyEnd);
    std::int64_t innerEnd = GameUtils::readBlockEnd(r);
    EXPECT_LE(innerEnd, outerEnd);
    EXPECT_EQ(r.readInt32(), 22);
    GameUtils::seekTo(r, innerEnd);  // skips the unknown field
    // From 36 the next int is the 99 written after the block, however much of the block was read.
    GameUtils::seekTo(r, outerEnd);
    EXPECT_EQ(r.readInt32(), 99);
}

TEST(GameUtilsBlocks, DamagedLengthsAreReadErrors) {
    // With 16 bytes of data a length is valid from 8, its own field, up to 16. 0, 7 and -8 fall
    // below that and 17 is one past the end. The maximum would overflow if it were added to a
    // position without a check.
    for (std::int64_t length : {std::int64_t{0}, std::int64_t{7}, std::int64_t{-8}, std::int64_t{17},
                                std::numeric_limits<std::int64_t>::max()}) {
        engine::MemoryStream m;
        engine::BinaryWriter w(m);
        w.writeInt64(length);
        w.writeInt64(0);  // 16 bytes of data in all
        auto bytes = m.takeBytes();
        auto s = engine::MemoryStream::readOnly(bytes);
        engine::BinaryReader r(s);
        EXPECT_THROW(GameUtils::readBlockEnd(r), engine::ReadError) << length;
    }
    // Here there are not even the eight bytes of a length to read.
    Bytes none;
    auto s = engine::MemoryStream::readOnly(none);
    engine::BinaryReader r(s);
    EXPECT_THROW(GameUtils::readBlockEnd(r), engine::ReadError);
}

// ---- ids ----

TEST(GameUtilsUid, IdsNeverRepeatAndWaitForTheClock) {
    std::vector<std::int64_t> readings{5000, 5000, 5000, 5001};
    std::size_t next = 0;
    // Stays on the last reading once the list is used up, so an extra call yields 5001 again
    // instead of running off the end.
    GameUtils::setTickSource([&] { return readings[std::min(next++, readings.size() - 1)]; });
    EXPECT_EQ(GameUtils::newUid(), "5000");
    EXPECT_EQ(GameUtils::newUid(), "5001");  // waited through two readings of the same tick
    // One reading for the first id and three for the second: 5000, 5000, 5001.
    EXPECT_EQ(next, 4u);
    // Back to the built-in clock; the lambda refers to locals of this test and must not outlive
    // them.
    GameUtils::setTickSource(nullptr);

    std::string a = GameUtils::newUid();
    std::string b = GameUtils::newUid();
    EXPECT_EQ(a.size(), 18u) << a;
    EXPECT_NE(a, b);
    // Eighteen digits fit a 64-bit integer, so the ids can be compared as numbers; later ones are
    // larger.
    EXPECT_LT(std::stoll(a), std::stoll(b));
}

// ---- bundle ----

TEST(GameUtilsBundle, UnpacksOnceAndKeepsWhatIsThere) {
    test::TempDir target;
    // The parent folder is listed before its child, and the empty top.txt checks that a file of
    // size 0 is still created.
    Bundle b{{"Skins", "Skins/Trucks"}, {{"Skins/a.png", "AAA"}, {"Skins/Trucks/b.png", "BBBB"}, {"top.txt", ""}}};
    engine::LogCapture log;
    GameUtils::unpackBundle(target.path(), b.bytes());
    // The log text is matched as it stands, spelling included.
    EXPECT_TRUE(log.contains("Unacking to " + target.path().string()));
    EXPECT_EQ(engine::FileSystem::readAllText(target / "Skins/a.png"), "AAA");
    EXPECT_EQ(engine::FileSystem::readAllText(target / "Skins/Trucks/b.png"), "BBBB");
    EXPECT_TRUE(fs::exists(target / "top.txt"));

    // The player's own changes survive; a second unpack creates and changes nothing.
    engine::FileSystem::writeAllText(target / "Skins/a.png", "mine");
    // The content would be the same after a rewrite, so the modification time is what tells
    // whether the file was touched.
    auto before = fs::last_write_time(target / "Skins/Trucks/b.png");
    GameUtils::unpackBundle(target.path(), b.bytes());
    EXPECT_EQ(engine::FileSystem::readAllText(target / "Skins/a.png"), "mine");
    EXPECT_EQ(fs::last_write_time(target / "Skins/Trucks/b.png"), before);
    int entries = 0;
    for (auto& e : fs::recursive_directory_iterator(target.path())) entries += e.exists();
    // Two folders and three files, so the second run added nothing beside them.
    EXPECT_EQ(entries, 5);
}

TEST(GameUtilsBundle, BadEntriesAreSkippedAndClimbingPathsRefused) {
    test::TempDir root;
    // The target sits one level below the temporary folder, so a path that climbs out by one step
    // would land where the test can look for it.
    fs::path target = root / "Skins";
    fs::create_directories(target);
    Bundle b{{"../Escaped", "Ok"},
             {{"../outside.txt", "x"},
              {"/tmp/absolute-openhaul.txt", "x"},
              {"Ok/../../sneaky.txt", "x"},
              {"Missing/file.png", "x"},
              {"Ok\\win.png", "W"},
              {"Ok/last.png", "L"}}};
    engine::LogCapture log;
    GameUtils::unpackBundle(target, b.bytes());
    EXPECT_FALSE(fs::exists(root / "Escaped"));
    EXPECT_FALSE(fs::exists(root / "outside.txt"));
    EXPECT_FALSE(fs::exists(root / "sneaky.txt"));
    EXPECT_FALSE(fs::exists("/tmp/absolute-openhaul.txt"));
    // One folder and three files: two start with "..", one is absolute, and one enters Ok first
    // and then climbs two levels. The file in the missing folder is skipped without this message.
    EXPECT_EQ(log.count("Refusing bundle path"), 4);
    EXPECT_FALSE(fs::exists(target / "Missing/file.png"));  // its folder is not in the bundle
    // The entry was written with a backslash, which is taken as a folder separator and not as part
    // of the name.
    EXPECT_EQ(engine::FileSystem::readAllText(target / "Ok/win.png"), "W");
    // The last entry in the bundle, so the bad ones before it were skipped without ending the
    // unpacking.
    EXPECT_EQ(engine::FileSystem::readAllText(target / "Ok/last.png"), "L");
}

TEST(GameUtilsBundle, ATruncatedBundleStopsAndKeepsWhatWasWritten) {
    test::TempDir target;
    Bytes bytes = Bundle{{}, {{"one.txt", "1"}, {"two.txt", "22222222"}}}.bytes();
    // The size of two.txt says 8 but only 5 bytes remain. The file must then not appear at all,
    // rather than with part of its content.
    bytes.resize(bytes.size() - 3);
    engine::LogCapture log;
    GameUtils::unpackBundle(target.path(), bytes);
    EXPECT_TRUE(fs::exists(target / "one.txt"));
    EXPECT_FALSE(fs::exists(target / "two.txt"));
    EXPECT_TRUE(log.contains("stopped"));

    Bytes hostile{0xFF, 0xFF, 0xFF, 0x7F};  // two billion folders in four bytes
    GameUtils::unpackBundle(target.path(), hostile);
    // One capture spans both unpacks, so the second message brings the count to 2.
    EXPECT_EQ(log.count("stopped"), 2);
}

// ---- geometry ----

TEST(GameUtilsGeometry, BezierClampsItsParameter) {
    Vector3 p0(0, 0, 0), p1(1, 2, 0), p2(3, 2, 0), p3(4, 0, 0);
    expectNear(GameUtils::bezierPoint(p0, p1, p2, p3, -1), p0);
    expectNear(GameUtils::bezierPoint(p0, p1, p2, p3, 2), p3);
    // At one half the weights are 1/8, 3/8, 3/8 and 1/8: x = (0 + 3 + 9 + 4) / 8 = 2 and y = (6 +
    // 6) / 8 = 1.5.
    expectNear(GameUtils::bezierPoint(p0, p1, p2, p3, 0.5f), {2, 1.5f, 0});
    expectNear(GameUtils::bezierTangent(p0, p1, p2, p3, 0), (p1 - p0) * 3.0f);
    // 5 is clamped to 1, where the tangent is three times the last control leg: (3, -6, 0).
    expectNear(GameUtils::bezierTangent(p0, p1, p2, p3, 5), (p3 - p2) * 3.0f);
}

TEST(GameUtilsGeometry, APolylineWalkGoesOnPastTheLastPoint) {
    std::vector<Vector3> pts{{0, 0, 0}, {10, 0, 0}, {20, 0, 0}};
    std::vector<Vector3> fw(3, Vector3(1, 0, 0));
    GameUtils::PathWalk walk;
    // Puts the walk at the first point. The walk keeps its place between calls, so each distance
    // below is added to the one before.
    expectNear(GameUtils::beginPathWalk(pts, fw, {}, walk), pts[0]);
    // 10 of the 15 use up the first segment and 5 go into the second, hence index 1.
    expectNear(GameUtils::walkPolyline(pts, fw, {}, walk, 15), {15, 0, 0});
    EXPECT_EQ(walk.index, 1);
    // Only 5 of the 10 are left on the path; the rest goes on along the last forward to x = 25,
    // and the index rests on the last point.
    expectNear(GameUtils::walkPolyline(pts, fw, {}, walk, 10), {25, 0, 0});
    EXPECT_EQ(walk.index, 2);
    expectNear(walk.forward, {1, 0, 0});
    expectNear(walk.right, {1, 0, 0});  // no rights: the world right, untouched

    // Directions turn with the walk: halfway along a segment whose end faces +z.
    std::vector<Vector3> turn{{0, 0, 0}, {10, 0, 0}};
    std::vector<Vector3> turnFw{{1, 0, 0}, {0, 0, 1}};
    GameUtils::beginPathWalk(turn, turnFw, turnFw, walk);
    // Half of a segment of length 10, so forward and right are each an even blend of (1, 0, 0) and
    // (0, 0, 1), normalised again.
    GameUtils::walkPolyline(turn, turnFw, turnFw, walk, 5);
    expectNear(walk.forward, Vector3(1, 0, 1).normalized());
    expectNear(walk.right, Vector3(1, 0, 1).normalized());
}

TEST(GameUtilsGeometry, ZeroDistanceAndZeroLengthSegments) {
    std::vector<Vector3> pts{{0, 0, 0}, {0, 0, 0}, {0, 0, 4}};
    GameUtils::PathWalk walk;
    GameUtils::beginPathWalk(pts, {}, {}, walk);
    expectNear(GameUtils::walkPolyline(pts, {}, {}, walk, 0), {0, 0, 0});
    EXPECT_EQ(walk.index, 1);  // the zero-length segment is passed, nothing else moves
    expectNear(GameUtils::walkPolyline(pts, {}, {}, walk, 0), {0, 0, 0});
    EXPECT_EQ(walk.index, 1);

    // More than 128 segments in one call: the index moves on, the pose stays as it was.
    std::vector<Vector3> many(200, Vector3(0, 0, 0));
    // The half unit asked for would end in this last segment, but 199 zero-length ones come first
    // and a call passes at most 128.
    many.push_back({0, 0, 1});
    std::vector<Vector3> rights(many.size(), Vector3(0, 1, 0));
    // Only the first right differs from the others, so a pose updated on the way would show.
    rights[0] = {1, 0, 0};
    GameUtils::beginPathWalk(many, {}, rights, walk);
    GameUtils::walkPolyline(many, {}, rights, walk, 0.5f);
    EXPECT_EQ(walk.index, 128);
    expectNear(walk.right, {1, 0, 0});
}

TEST(GameUtilsGeometry, WalkCallerErrorsThrow) {
    std::vector<Vector3> pts{{0, 0, 0}, {1, 0, 0}};
    std::vector<Vector3> shortList{{1, 0, 0}};
    GameUtils::PathWalk walk;
    EXPECT_THROW(GameUtils::beginPathWalk({}, {}, {}, walk), std::invalid_argument);
    // An empty list means there are no directions and is accepted; a list that is present must
    // have one entry per point, and this has 1 for 2.
    EXPECT_THROW(GameUtils::beginPathWalk(pts, shortList, {}, walk), std::invalid_argument);
    EXPECT_THROW(GameUtils::walkPolyline(pts, {}, shortList, walk, 1), std::invalid_argument);
    GameUtils::beginPathWalk(pts, {}, {}, walk);
    // The path is 1 long, so 5 runs past its end, and without forwards there is no direction to go
    // on in.
    EXPECT_THROW(GameUtils::walkPolyline(pts, {}, {}, walk, 5), std::invalid_argument);  // past the end, no forwards
}

TEST(GameUtilsGeometry, EdgeMapsAndNeighbours) {
    std::vector<Vector3> v(5);
    std::vector<int> tris{0, 1, 2, 2, 1, 3};  // sharing edge 1-2; vertex 4 unused
    auto map = GameUtils::buildEdgeMap(v, tris);
    // Two triangles have six sides, and the shared one is stored once. Edge 1-2 is walked in
    // opposite directions by the two, so the key must not depend on direction.
    EXPECT_EQ(map.size(), 5u);
    EXPECT_FALSE(GameUtils::isBoundaryEdge(map, 2, 1));
    // The key holds the smaller index first. The value lists the vertex opposite the edge in each
    // triangle: 0 in the first, 3 in the second. Two entries make an inner edge, one a boundary.
    EXPECT_EQ(map.at({1, 2}), (std::vector<int>{0, 3}));
    for (auto [a, b] : {std::pair{0, 1}, {2, 0}, {2, 3}, {3, 1}}) EXPECT_TRUE(GameUtils::isBoundaryEdge(map, a, b)) << a << b;
    EXPECT_FALSE(GameUtils::isBoundaryEdge(map, 0, 3));  // not an edge at all

    auto n = GameUtils::buildVertexNeighbours(v, tris);
    ASSERT_EQ(n.size(), 5u);
    // Each triangle adds its other two corners: 0 and 2 from the first, 2 and 3 from the second.
    // Duplicates are kept, so the size of a list is not the number of distinct neighbours.
    EXPECT_EQ(n[1], (std::vector<int>{0, 2, 2, 3}));  // the shared edge twice
    EXPECT_TRUE(n[4].empty());

    // Two indices do not make a triangle, and in the list below 9 is not one of the five vertices.
    std::vector<int> ragged{0, 1};
    std::vector<int> outside{0, 1, 9};
    EXPECT_THROW(GameUtils::buildEdgeMap(v, ragged), std::invalid_argument);
    EXPECT_THROW(GameUtils::buildVertexNeighbours(v, outside), std::invalid_argument);

    // The first argument only chooses the side: at z = 1 the normal points to +z, at z = -1 to -z.
    // Its length is that of the edge, 10, so it is not normalised.
    expectNear(GameUtils::edgeNormalToward({5, 0, 1}, {0, 0, 0}, {10, 0, 0}), {0, 0, 10});
    expectNear(GameUtils::edgeNormalToward({5, 0, -1}, {0, 0, 0}, {10, 0, 0}), {0, 0, -10});
}

TEST(GameUtilsChoice, PickWeighted) {
    struct Case {
        std::vector<float> w;
        float r;
        int expected;
    };
    const Case cases[] = {
        {{1, 3}, 0.5f, 1}, {{1, 3}, 0.2f, 0}, {{1, 3}, 0.99f, 1}, {{0, 0}, 0.5f, -1}, {{}, 0.5f, -1},
        {{2, -1, 5}, 0.0f, 1}, {{2, -1, 5}, 0.99f, 1}, {{0, 4}, 0.0f, 0}, {{0, 4}, 0.01f, 1},
    };
    // For {1, 3} the total is 4: r = 0.5 gives 2, past the first weight, so index 1; r = 0.2 gives
    // 0.8, so index 0. A draw of exactly 0 picks the first entry even at weight 0, and a list with
    // no weight at all gives -1.
    for (const Case& c : cases) EXPECT_EQ(GameUtils::pickWeighted(c.w, c.r), c.expected) << c.r;
}

TEST(GameUtilsFrames, EveryNthFrameSpreadsCallersOverTheFrames) {
    test::TestWorld world;
    // A fixed seed, so the phases drawn below are the same on each run and the check on their
    // spread cannot fail by chance.
    engine::Random::initState(3);
    int always = -1;
    // -1 stands for a phase not chosen yet. The first call replaces it with one from 0 to n - 1,
    // which the caller has to keep for the later calls.
    std::vector<int> phases(20, -1);
    std::vector<int> hits(20, 0);
    for (int f = 0; f < 40; ++f) {
        world.step(1);
        EXPECT_TRUE(GameUtils::everyNthFrame(always, 1));
        for (int i = 0; i < 20; ++i) hits[i] += GameUtils::everyNthFrame(phases[i], 4);
    }
    for (int i = 0; i < 20; ++i) {
        EXPECT_GE(phases[i], 0);
        EXPECT_LT(phases[i], 4);
        // 40 frames at one in four make 10 hits, whichever phase a caller drew.
        EXPECT_EQ(hits[i], 10);
    }
    EXPECT_GT(std::count(phases.begin(), phases.end(), phases[0]), 0);
    EXPECT_LT(std::count(phases.begin(), phases.end(), phases[0]), 20);  // not all on one frame
    int zero = 0;
    EXPECT_THROW(GameUtils::everyNthFrame(zero, 0), std::invalid_argument);
}

namespace {
// Calls destroySafe from within a frame and notes whether the victim is still alive straight
// afterwards.
class DestroyInUpdate : public engine::Cloneable<DestroyInUpdate> {
public:
    engine::Ref<engine::GameObject> victim;
    bool aliveAfterCall = false;
    void update() override {
        // A dead reference also tests false, so later frames return here and leave the recorded
        // answer alone.
        if (!victim) return;
        GameUtils::destroySafe(victim);
        aliveAfterCall = victim.alive();
    }
};
}  // namespace

TEST(GameUtilsObjects, DestroySafeDefersInsideFramesOnly) {
    test::TestWorld world;
    engine::Ref<engine::GameObject> a = world.create("A");
    GameUtils::destroySafe(a);  // between frames: at once
    EXPECT_FALSE(a);
    GameUtils::destroySafe(a);  // already gone: nothing
    GameUtils::destroySafe(engine::Ref<engine::Object>());

    auto* d = world.create("Driver")->addComponent<DestroyInUpdate>();
    d->victim = world.create("B");
    world.step(1);
    EXPECT_TRUE(d->aliveAfterCall);  // still there for the rest of the frame
    // The destruction was put off, not dropped: by the end of the step the object can no longer be
    // found.
    EXPECT_EQ(engine::GameObject::find("B"), nullptr);
}

TEST(GameUtilsObjects, DebugBoundsDrawTwelveEdges) {
    std::vector<std::pair<Vector3, Vector3>> lines;
    GameUtils::setDebugLineSink([&](Vector3 a, Vector3 b, engine::Color, float seconds) {
        EXPECT_FLOAT_EQ(seconds, 2.0f);
        lines.emplace_back(a, b);
    });
    // Centre 1 and size 2 on each axis, so the corners lie at 0 and 2.
    GameUtils::debugDrawBounds(engine::Bounds({1, 1, 1}, {2, 2, 2}), engine::Color::red(), 2.0f);
    GameUtils::setDebugLineSink(nullptr);
    ASSERT_EQ(lines.size(), 12u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(lines[i].first.z, 0);
        EXPECT_FLOAT_EQ(lines[4 + i].first.z, 2);
        EXPECT_FLOAT_EQ((lines[8 + i].second - lines[8 + i].first).z, 2);
    }
    expectNear(lines[1].first, {2, 0, 0});
    expectNear(lines[2].first, {2, 2, 0});
}
