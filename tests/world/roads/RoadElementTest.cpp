#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "core/runtime/GameUtils.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/MapOrigin.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "roads/GridPolyline.h"
#include "roads/NavGraph.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadMeshBender.h"
#include "world/sections/RoadPiece.h"

using namespace engine;

namespace {

struct RoadWorld {
    test::TestWorld w;
    WorldMapStore* store = nullptr;
    RoadWorld() {
        GameObject* root = w.create("World");
        root->setActive(false);
        root->addComponent<MainThreadDispatcher>()->maxMilliseconds = 1000;
        store = root->addComponent<WorldMapStore>();
        root->setActive(true);
        w.step(1);
    }
    RoadElement* road(const std::string& id = "Road") {
        GameObject* g = w.create(id);
        auto* r = g->addComponent<RoadElement>();
        r->id = id;
        store->loadedObjects[id] = r;
        return r;
    }
    // A free node: a section with one intermediate piece "P".
    RoadPiece* node(const std::string& id, Vector3 at) {
        GameObject* g = w.create(id);
        g->transform()->setPosition(at);
        auto* s = g->addComponent<RoadPieceObject>();
        s->id = id;
        GameObject* c = GameObject::create("P", g->transform());
        auto* p = c->addComponent<RoadPiece>();
        p->uid = "P";
        p->intermadiate = true;
        s->rs.emplace_back(p);
        s->hashKeys.push_back("P");
        s->hashValues.emplace_back(p);
        s->initInstance(false);
        store->loadedObjects[id] = s;
        return p;
    }
};

// A flat strip of the template: x from -1 to 1, `rows` rows along z over `length` metres. Normals
// are read (across, along, up) in a frame the bend mirrors: the strip's top faces -z.
SafeMesh strip(float length, int rows = 2) {
    SafeMesh m;
    for (int r = 0; r < rows; ++r)
        for (float x : {-1.0f, 1.0f}) {
            m.vertices.emplace_back(x, 0.0f, length * float(r) / float(rows - 1));
            m.normals.emplace_back(0, 0, -1);
        }
    m.triangles.push_back({});
    for (int r = 0; r + 1 < rows; ++r) {
        const int a = 2 * r;
        m.triangles[0].indexes.insert(m.triangles[0].indexes.end(), {a, a + 2, a + 1, a + 1, a + 2, a + 3});
    }
    return m;
}

void analyse(RoadMeshBender& b, const SafeMesh& m) { b.analyse(m, Matrix4x4::identity(), {0, 0, 1}, {0, 1, 0}); }

void straightPath(RoadElement& r, float length) {
    r.controlPoints = {Vector3(0, 0, 0), Vector3(0, 0, length / 3), Vector3(0, 0, 2 * length / 3), Vector3(0, 0, length)};
    r.sideVectors = {Vector3(1, 0, 0), Vector3(), Vector3(), Vector3(1, 0, 0)};
    r.sampleCurve();
}

}  // namespace

// Pieces 40 m apart: 20 samples at t = i / 19, the Bezier point and derivative there, the first and
// last on P0 and P3.
TEST(RoadElementTest, TheCentreLineSamplesTheBezierAtKnownT) {
    RoadWorld rw;
    RoadElement* r = rw.road();
    // A chord of 40 m along +x that leaves heading +z and arrives heading +x.
    r->controlPoints = {Vector3(0, 0, 0), Vector3(0, 0, 13.2f), Vector3(26.8f, 0, 0), Vector3(40, 0, 0)};
    r->sideVectors = {Vector3(1, 0, 0), Vector3(), Vector3(), Vector3(0, 0, -1)};
    r->sampleCurve();
    ASSERT_EQ(r->pathPoints.size(), 20u);
    EXPECT_EQ(r->pathPoints.front(), r->controlPoints[0]);
    EXPECT_EQ(r->pathPoints.back(), r->controlPoints[3]);
    const auto& P = r->controlPoints;
    for (int i : {0, 5, 9, 19}) {
        const float t = float(i) / 19.0f;
        EXPECT_LT(Vector3::distance(r->pathPoints[std::size_t(i)], GameUtils::bezierPoint(P[0], P[1], P[2], P[3], t)), 1e-4f) << i;
        EXPECT_LT(Vector3::distance(r->pathTangents[std::size_t(i)], GameUtils::bezierTangent(P[0], P[1], P[2], P[3], t)), 1e-3f) << i;
        // The side lies across the tangent with the end widths' length.
        EXPECT_NEAR(Vector3::dot(r->pathSides[std::size_t(i)], r->pathTangents[std::size_t(i)].normalized()), 0.0f, 1e-3f) << i;
        EXPECT_NEAR(r->pathSides[std::size_t(i)].magnitude(), 1.0f, 1e-3f) << i;
    }
    EXPECT_EQ(r->pathTangents.front(), Vector3(0, 0, 3 * 13.2f)) << "the derivative, not normalised";
}

// Along a straight 20 m path a 10 m strip is copied twice, vertex for vertex where the template
// puts it; the winding is turned (the bent frame is a mirror of the template's).
TEST(RoadElementTest, AStraightRoadRepeatsItsTemplate) {
    RoadWorld rw;
    RoadElement* r = rw.road();
    straightPath(*r, 20);
    RoadMeshBender* b = rw.w.create("Bender")->addComponent<RoadMeshBender>();
    analyse(*b, strip(10));
    EXPECT_FLOAT_EQ(b->size, 10.0f);
    const SafeMesh m = r->buildSlotMesh(SafeTransform(), *b, false, false, false);
    ASSERT_EQ(m.vertices.size(), 8u);
    for (int copy = 0; copy < 2; ++copy)
        for (int j = 0; j < 4; ++j) {
            const Vector3 v = m.vertices[std::size_t(copy * 4 + j)];
            const Vector3 t = b->mesh.vertices[std::size_t(j)];
            EXPECT_LT(Vector3::distance(v, Vector3(t.x, 0, t.z + 10.0f * float(copy))), 1e-3f) << copy << " " << j;
        }
    ASSERT_EQ(m.triangles.size(), 1u);
    EXPECT_EQ(m.triangles[0].indexes[0], 1) << "first and third corner swapped";
    EXPECT_EQ(m.triangles[0].indexes[2], 0);
    EXPECT_EQ(m.triangles[0].indexes[6 + 2], 4) << "the second copy's corners follow its own vertices";
    EXPECT_GT(m.bounds.size().z, 19.9f);
}

// A quarter turn of about 20 m radius: every right-edge vertex stays a metre to the right of the
// centre line, and the road arrives heading +x with its side along -z.
TEST(RoadElementTest, ANinetyDegreeRoadBendsItsCopiesAroundTheTurn) {
    RoadWorld rw;
    RoadElement* r = rw.road();
    r->controlPoints = {Vector3(0, 0, 0), Vector3(0, 0, 11), Vector3(9, 0, 20), Vector3(20, 0, 20)};
    r->sideVectors = {Vector3(1, 0, 0), Vector3(), Vector3(), Vector3(0, 0, -1)};
    r->sampleCurve();
    RoadMeshBender* b = rw.w.create("Bender")->addComponent<RoadMeshBender>();
    analyse(*b, strip(10, 6));
    const SafeMesh m = r->buildSlotMesh(SafeTransform(), *b, false, false, false);
    ASSERT_FALSE(m.vertices.empty());
    auto nearestCentre = [&](Vector3 p) {
        float best = INFINITY;
        for (std::size_t i = 0; i + 1 < r->pathPoints.size(); ++i)
            for (float t = 0; t <= 1.0f; t += 0.05f)
                best = std::min(best, Vector3::distance(p, Vector3::lerp(r->pathPoints[i], r->pathPoints[i + 1], t)));
        return best;
    };
    for (std::size_t i = 0; i < m.vertices.size(); ++i) EXPECT_NEAR(nearestCentre(m.vertices[i]), 1.0f, 0.15f) << i;
    const Vector3 lastRight = m.vertices.back();
    EXPECT_LT(Vector3::distance(lastRight, Vector3(20, 0, 19)), 0.05f) << "the end's right edge";
    const Vector3 firstRight = m.vertices[1];
    EXPECT_LT(Vector3::distance(firstRight, Vector3(1, 0, 0)), 0.05f) << "the start's right edge";
    for (Vector3 n : m.normals) EXPECT_GT(n.y, 0.99f) << "a level road faces up";
}

// With `merge`, each copy after the first starts on the previous copy's end vertices, and the
// previous copy's triangles use the next copy's start vertices.
TEST(RoadElementTest, ConsecutiveCopiesAreWelded) {
    RoadWorld rw;
    RoadElement* r = rw.road();
    straightPath(*r, 30);
    RoadMeshBender* b = rw.w.create("Bender")->addComponent<RoadMeshBender>();
    b->merge = true;
    analyse(*b, strip(10));
    ASSERT_EQ(b->vertexConnected, (std::vector<int>{2, 3, 0, 1}));
    const SafeMesh m = r->buildSlotMesh(SafeTransform(), *b, false, false, false);
    ASSERT_EQ(m.vertices.size(), 12u);
    for (int copy = 1; copy < 3; ++copy)
        for (int j : {0, 1}) EXPECT_EQ(m.vertices[std::size_t(copy * 4 + j)], m.vertices[std::size_t((copy - 1) * 4 + j + 2)]);
    const auto& t = m.triangles[0].indexes;
    // Copy 0's triangle (0, 2, 1) points its end corner 2 at copy 1's start vertex 4.
    EXPECT_EQ(t[1], 4);
    // The last copy keeps its own end vertices.
    EXPECT_EQ(t[12 + 1], 10);
}

// A record survives its save and load: pieces, flags, curve, path and each line's block.
TEST(RoadElementTest, TheRecordComesBackAsWritten) {
    RoadWorld rw;
    RoadElement* r = rw.road();
    GameObject* lineObject = GameObject::create("Lane", r->transform());
    auto* line = lineObject->addComponent<RoadLine>();
    line->uid = "Lane";
    r->lines.emplace_back(line);
    r->startSectionId = "A";
    r->startPieceUid = "North";
    r->endSectionId = "B";
    r->endPieceUid = "P";
    r->hasPrevious = true;
    straightPath(*r, 12);
    r->storeTransform();
    MemoryStream m;
    BinaryWriter w(m);
    r->save(w, nullptr);
    const std::int64_t written = w.position();
    m.seek(0);
    RoadElement* copy = rw.road("Copy");
    BinaryReader reader(m);
    copy->load(reader);
    EXPECT_EQ(reader.position(), written) << "the reader ends where the record ends";
    EXPECT_EQ(copy->startSectionId, "A");
    EXPECT_EQ(copy->startPieceUid, "North");
    EXPECT_EQ(copy->endSectionId, "B");
    EXPECT_EQ(copy->endPieceUid, "P");
    EXPECT_TRUE(copy->hasPrevious);
    EXPECT_FALSE(copy->hasNext);
    EXPECT_EQ(copy->controlPoints, r->controlPoints);
    EXPECT_EQ(copy->sideVectors, r->sideVectors);
    EXPECT_EQ(copy->pathPoints, r->pathPoints);
    EXPECT_EQ(copy->pathSides, r->pathSides);
    EXPECT_EQ(copy->pathTangents, r->pathTangents);

    // Saved with an id map that knows only the start section: the end id is written empty.
    MemoryStream m2;
    BinaryWriter w2(m2);
    IdRemap ids{{"A", "A2"}};
    r->save(w2, &ids);
    m2.seek(0);
    BinaryReader r2(m2);
    RoadElement* mapped = rw.road("Mapped");
    mapped->load(r2);
    EXPECT_EQ(mapped->startSectionId, "A2");
    EXPECT_EQ(mapped->endSectionId, "");
}

// The road part of a record, laid out as a road element writes it.
std::vector<std::uint8_t> roadRecordBytes(const RoadElementRecord& rec) {
    MemoryStream m;
    BinaryWriter w(m);
    for (const std::string* s : {&rec.startSectionId, &rec.startPieceUid, &rec.endSectionId, &rec.endPieceUid}) w.writeString(*s);
    w.writeBool(rec.hasPrevious);
    w.writeBool(rec.hasNext);
    auto vec = [&](Vector3 v) {
        w.writeFloat(v.x);
        w.writeFloat(v.y);
        w.writeFloat(v.z);
    };
    for (Vector3 v : rec.controlPoints) vec(v);
    for (Vector3 v : rec.sideVectors) vec(v);
    for (const auto* list : {&rec.pathPoints, &rec.pathSides, &rec.pathTangents}) {
        w.writeInt32(std::int32_t(list->size()));
        for (Vector3 v : *list) vec(v);
    }
    return m.takeBytes();
}

// What the game never writes is refused whole: a path point that is not a number, lists of unequal
// length (the mesh bender read a tangent that was not there) and a path too long to bend (a record
// of one far point asked for two thousand million mesh segments).
TEST(RoadElementTest, ARecordTheGameNeverWritesIsRefused) {
    RoadElementRecord good;
    good.startSectionId = "A";
    good.endSectionId = "B";
    good.controlPoints = {Vector3(0, 0, 0), Vector3(3, 0, 0), Vector3(6, 0, 0), Vector3(9, 0, 0)};
    good.sideVectors = {Vector3(0, 0, 4), Vector3(0, 0, 4), Vector3(0, 0, 4), Vector3(0, 0, 4)};
    for (int i = 0; i < 4; ++i) {
        good.pathPoints.emplace_back(3.0f * float(i), 0.0f, 0.0f);
        good.pathSides.emplace_back(0.0f, 0.0f, 4.0f);
        good.pathTangents.emplace_back(1.0f, 0.0f, 0.0f);
    }
    auto read = RoadElementRecord::fromBytes(roadRecordBytes(good));
    ASSERT_TRUE(read) << "a record as the game writes it reads";
    EXPECT_EQ(read->pathPoints, good.pathPoints);

    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        std::function<void(RoadElementRecord&)> damage;
    } cases[] = {
        {"a path point that is not a number", [&](RoadElementRecord& r) { r.pathPoints[1].y = nan; }},
        {"an infinite control point", [&](RoadElementRecord& r) { r.controlPoints[2].x = inf; }},
        {"a side vector that is not a number", [&](RoadElementRecord& r) { r.sideVectors[0].z = nan; }},
        {"fewer tangents than points", [](RoadElementRecord& r) { r.pathTangents.clear(); }},
        {"more sides than points", [](RoadElementRecord& r) { r.pathSides.emplace_back(0, 0, 4); }},
        {"a path far longer than any road", [](RoadElementRecord& r) { r.pathPoints.back().x = 3.0e7f; }},
    };
    for (const Case& c : cases) {
        RoadElementRecord bad = good;
        c.damage(bad);
        EXPECT_FALSE(RoadElementRecord::fromBytes(roadRecordBytes(bad))) << c.what;
    }
}

// Three roads in a closed ring: both chain walks end, the forward one after the three roads.
TEST(RoadElementTest, AChainWalkEndsOnAClosedRing) {
    RoadWorld rw;
    RoadPiece* a = rw.node("NA", {0, 0, 0});
    RoadPiece* b = rw.node("NB", {40, 0, 0});
    RoadPiece* c = rw.node("NC", {20, 0, 30});
    RoadElement* ab = rw.road("AB");
    RoadElement* bc = rw.road("BC");
    RoadElement* ca = rw.road("CA");
    RoadElement::relinkChain({a, b, c, a}, {ab, bc, ca});
    ASSERT_EQ(ab->getNextRoad(), bc);
    ASSERT_EQ(ca->getNextRoad(), ab);
    std::vector<RoadPiece*> pieces;
    std::vector<RoadElement*> roads;
    bc->collectChain(pieces, roads);
    EXPECT_EQ(roads.size(), 3u);
    EXPECT_EQ(pieces.size(), 4u);
    EXPECT_EQ(pieces.front(), pieces.back()) << "the ring closes on its first piece";
}

namespace {
// A road of two same-way lanes (one group) of the given steps, with its section graph and a main
// graph that keeps map coordinates.
struct LaneFixture {
    RoadWorld rw;
    RoadElement* r = nullptr;
    NavGraph* main = nullptr;
    NavGraph* own = nullptr;
    LaneFixture(float firstStep, float secondStep, Vector3 at) {
        GameObject* mg = rw.w.create("MainGraph");
        mg->setActive(false);
        main = mg->addComponent<NavGraph>();
        main->type = NavGraphKind::Road;
        main->isMain = true;
        main->loadFromObjects = true;
        mg->setActive(true);
        r = rw.road();
        r->transform()->setPosition(at);
        own = GameObject::create("Own", r->transform())->addComponent<NavGraph>();
        own->type = NavGraphKind::Road;
        r->agsKeys = {NavGraphKind::Road};
        r->agsValues = {own};
        int k = 0;
        for (float step : {firstStep, secondStep}) {
            auto* line = GameObject::create("Lane", r->transform())->addComponent<RoadLinkInfo>();
            line->uid = "Lane" + std::to_string(k);
            line->type = NavGraphKind::Road;
            line->size = step;
            line->d = k == 0 ? -2.0f : 2.0f;
            r->lines.emplace_back(line);
            r->lts0.push_back(SafeTransform());
            r->los.emplace_back(k == 0 ? -2.0f : 2.0f, 0.0f, 0.0f);
            ++k;
        }
        r->storeTransform();
        r->initInstance(false);
        r->templateLines = {r->lines[0].get(), r->lines[1].get()};
        const Vector3 map = MapOrigin::localToWorld(at).toVector3();
        r->controlPoints = {map, map + Vector3(0, 0, 7), map + Vector3(0, 0, 13), map + Vector3(0, 0, 20)};
        r->sideVectors = {Vector3(1, 0, 0), Vector3(), Vector3(), Vector3(1, 0, 0)};
        r->sampleCurve();
        r->updateWorldTransforms();
    }
};
}  // namespace

// Lines are ordered by their place across the road, larger first (a plain comparison: a strict weak
// order), and lanes whose lines differ in point count only join where both have a point.
TEST(RoadElementTest, CrossEdgesOfLinesWithUnequalPointsStayInRange) {
    LaneFixture f(4.0f, 10.0f, {0, 0, 0});
    ASSERT_EQ(f.r->linkLinesByKind[NavGraphKind::Road].size(), 2u);
    EXPECT_EQ(f.r->linkLinesByKind[NavGraphKind::Road][0]->d, 2.0f);
    f.r->buildLaneGraph(NavGraphKind::Road);
    // 3 points (step 10) then 6 points (step 4) in one group.
    EXPECT_EQ(f.main->allNodes().size(), 9u);
    EXPECT_FALSE(f.rw.w.logContains("names no vertex"));
    int links = 0;
    for (const auto& n : f.main->allNodes()) links += int(n->links.size());
    EXPECT_EQ(links, 2 * (2 + 5 + 1)) << "two line segments, five, and the one cross edge both lines have";
}

// The lane seeds are looked up as scene points: with the origin moved away the lanes of a road are
// labelled all the same.
TEST(RoadElementTest, LanesAreLabelledAfterAnOriginShift) {
    MapOrigin::setOffsetProvider([] { return Vector3D(5000, 0, -3000); });
    {
        LaneFixture f(4.0f, 4.0f, {10, 0, 10});
        f.r->buildLaneGraph(NavGraphKind::Road);
        const auto nodes = f.main->allNodes();
        ASSERT_EQ(nodes.size(), 12u);
        for (const auto& n : nodes) {
            EXPECT_TRUE(n->labelled);
            EXPECT_FALSE(n->forwardLinks.empty() && n->backwardLinks.empty());
        }
        // Stored in map coordinates: the main graph keeps the road where the map has it.
        auto first = f.main->findNearestNode(Vector3(10 + 2, 0, 10), 0.2f);
        EXPECT_FALSE(first.isInvalid());
    }
    MapOrigin::setOffsetProvider(nullptr);
}

// A line rebuild posted for a layout that has been replaced, or for a line that is gone, is dropped.
TEST(RoadElementTest, StaleLineRebuildsAreDropped) {
    struct CountingLine : engine::Cloneable<CountingLine, RoadLine> {
        const char* typeName() const override { return "CountingLine"; }
        int* rebuilds = nullptr;
        void rebuild() override { ++*rebuilds; }
    };
    RoadWorld rw;
    RoadElement* r = rw.road();
    int rebuilds = 0;
    auto* line = GameObject::create("Line", r->transform())->addComponent<CountingLine>();
    line->rebuilds = &rebuilds;
    r->lines.emplace_back(line);
    r->lts0.push_back(SafeTransform());
    straightPath(*r, 20);
    r->updateWorldTransforms();
    r->placeLine(0, r->lts[0], *line, false);
    r->placeLine(0, r->lts[0], *line, false);
    rw.w.step(2);
    EXPECT_EQ(rebuilds, 1) << "only the last layout rebuilds";
    r->placeLine(0, r->lts[0], *line, false);
    destroyImmediate(line->gameObject());
    rw.w.step(2);
    EXPECT_EQ(rebuilds, 1);
}

// Zero-length and vertical segments are measured to their ends: no NaN in the answer.
TEST(GridPolylineTest, DegenerateSegmentsGiveNoNaN) {
    test::TestWorld w;
    auto* line = w.create("Line")->addComponent<GridPolyline>();
    line->setGeometry({{0, 0, 0}, {0, 0, 0}, {0, 5, 0}, {10, 5, 0}}, {{1, 0, 0}, {1, 0, 0}, {1, 0, 0}, {1, 0, 0}},
                      {{0, 0, 1}, {0, 0, 1}, {0, 0, 1}, {0, 0, 1}}, Bounds());
    for (Vector3 p : {Vector3(0.5f, 0, 0), Vector3(0.2f, 3, 0.1f), Vector3(5, 20, 1)}) {
        PolylineHit hit = line->nearestPoint(p, 100.0f);
        ASSERT_TRUE(hit.polyline);
        for (float v : {hit.point.x, hit.point.y, hit.point.z, hit.fraction, hit.forward.x, hit.right.x, hit.distance})
            EXPECT_FALSE(std::isnan(v)) << p.x << " " << p.y;
    }
    // Beside the middle of the level segment, 1 m across and 10 m above it: the height does not count.
    PolylineHit mid = line->nearestPoint({5, 15, 1}, 100.0f);
    EXPECT_EQ(mid.segmentIndex, 2);
    EXPECT_NEAR(mid.distance, 1.0f, 1e-4f);
    EXPECT_NEAR(mid.fraction, 0.5f, 1e-4f);
    EXPECT_FALSE(line->nearestPoint({500, 0, 0}, 8.0f).polyline) << "nothing within reach";
}

// A section's sub-record: an empty one is 12 bytes; a piece the reading template lacks is skipped and
// the reader ends at the block's end.
TEST(WorldSectionTest, PieceRecordsSkipUnknownUidsAndEndAtTheBlockEnd) {
    RoadWorld rw;
    RoadPiece* a = rw.node("Saved", {0, 0, 0});
    a->linkAId = "R1";
    a->roadID = "Road";
    auto* saved = dynamic_cast<WorldSection*>(rw.store->loadedObjects["Saved"].get());
    ASSERT_TRUE(saved);
    GameObject* extra = GameObject::create("Q", saved->transform());
    auto* q = extra->addComponent<RoadPiece>();
    q->uid = "Q";
    q->linkBId = "R2";
    saved->rs.emplace_back(q);
    MemoryStream m;
    BinaryWriter w(m);
    saved->save(w, nullptr);
    w.writeInt32(12345);  // whatever follows the record
    m.seek(0);
    auto* reader = rw.w.create("Reader")->addComponent<RoadPieceObject>();
    auto* only = GameObject::create("Q", reader->transform())->addComponent<RoadPiece>();
    only->uid = "Q";
    reader->rs.emplace_back(only);
    BinaryReader r(m);
    reader->load(r);
    EXPECT_EQ(only->linkBId, "R2");
    EXPECT_EQ(r.readInt32(), 12345);

    auto* empty = rw.w.create("Empty")->addComponent<RoadPieceObject>();
    MemoryStream e;
    BinaryWriter ew(e);
    empty->save(ew, nullptr);
    const auto bytes = e.bytes();
    const std::size_t header = bytes.size() - 12;
    auto pieces = WorldSection::piecesFromBytes(std::vector<std::uint8_t>(bytes.begin() + long(header), bytes.end()));
    ASSERT_TRUE(pieces);
    EXPECT_TRUE(pieces->empty());
    EXPECT_FALSE(WorldSection::piecesFromBytes(std::vector<std::uint8_t>{40, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}));
}
