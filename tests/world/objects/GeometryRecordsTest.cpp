/*
 * These tests check the plain-data forms of transforms, meshes and map labels: their arithmetic,
 * their binary records, and their transfer to and from live engine objects. The record tests go
 * through encode and decode, comparing bytes after a round trip and expecting ReadError for cut or
 * altered input. The mesh tests copy a live mesh into SafeMesh or SerializedMesh, change or
 * replace the original, and then check what is written back. Tests that touch live objects first
 * create a TestWorld, which also collects the log they search.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "tests/support/TestWorld.h"
#include "world/objects/GPSTextInfo.h"
#include "world/objects/SafeMesh.h"
#include "world/objects/SerializedMesh.h"
#include "engine/core/Runtime.h"
#include "engine/render/Font.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "core/runtime/SafeTransform.h"

using engine::BinaryReader;
using engine::BinaryWriter;
using engine::MemoryStream;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;
using engine::GameObject;

namespace {

// Turns a value into its record bytes, for checking sizes and for comparing values field by field
// without an equality operator on the type.
template <class T>
std::vector<uint8_t> encode(const T& value) {
    MemoryStream mem;
    BinaryWriter w(mem);
    value.write(w);
    EXPECT_TRUE(w.ok());
    return std::vector<uint8_t>(mem.bytes().begin(), mem.bytes().end());
}

// Reads one record from the start of the bytes. The optional flag tells whether the read used all
// of them, since a reader that stops early could still return a plausible value.
template <class T>
T decode(const std::vector<uint8_t>& bytes, bool* consumedAll = nullptr) {
    auto mem = MemoryStream::readOnly(bytes);
    BinaryReader r(mem);
    T value = T::read(r);
    if (consumedAll) *consumedAll = r.remaining() == 0;
    return value;
}

// Every proper prefix of a record is refused with ReadError.
template <class T>
void expectEveryCutRefused(const std::vector<uint8_t>& bytes) {
    // The cuts run from the empty input up to one byte short of the full record, so a missing
    // check on even the last field shows up.
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(decode<T>(part), engine::ReadError) << "cut at " << cut;
    }
}

// Two triangles over four vertices, each in its own submesh. The valid corner indexes are 0 to 3,
// which the tests of bad indexes rely on.
SafeMesh sampleMesh() {
    SafeMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    std::vector<Vector2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m.setUv(uv);
    // This channel holds one entry for four vertices, so the record has to store a count per
    // channel and cannot take it from the vertices.
    m.uvs[2].uv = {{1, 2, 3, 4}};
    m.triangles = {{{0, 1, 2}}, {{2, 1, 3}}};
    m.bounds = engine::Bounds({0.5f, 0.5f, 0}, {1, 1, 0});
    return m;
}

}  // namespace

// Combining uses the parent's scale to place the child, but the result carries neither scale: 2
// and 3 go in and 1 comes out, not 6.
TEST(SafeTransformTest, ConstructorsAndCombineGiveScaleOne) {
    auto q = Quaternion::euler(0, 90, 0);
    EXPECT_EQ(SafeTransform::fromPositionRotation({1, 2, 3}, q).localScale, Vector3::one());
    EXPECT_EQ(SafeTransform::fromPosition({1, 2, 3}).localScale, Vector3::one());
    EXPECT_TRUE(SafeTransform::fromPosition({1, 2, 3}).rotation.equalsExactly(Quaternion::identity()));

    auto parent = SafeTransform::fromPositionRotationScale({10, 0, 0}, q, {2, 2, 2});
    auto child = SafeTransform::fromPositionRotationScale({0, 0, 1}, Quaternion::identity(), {3, 3, 3});
    auto c = SafeTransform::combine(parent, child);
    EXPECT_EQ(c.localScale, Vector3::one());
    EXPECT_EQ(c.position, Vector3(12, 0, 0));  // (0, 0, 1) scaled by 2, turned to +x
    EXPECT_EQ(c.rotation, q);
}

TEST(SafeTransformTest, InverseOperationsScaleBeforeTheyTurn) {
    // With equal scale on all axes, dividing and turning can be done in either order, so the
    // inverse restores the point. The stretched transform below shows that this does not hold for
    // unequal scale.
    auto uniform = SafeTransform::fromPositionRotationScale({1, 2, 3}, Quaternion::euler(10, 70, 30), {2, 2, 2});
    Vector3 p(0.5f, -4, 7);
    EXPECT_EQ(uniform.inverseTransformPoint(uniform.transformPoint(p)), p);
    EXPECT_EQ(uniform.inverseTransformVector(uniform.transformVector(p)), p);

    auto stretched = SafeTransform::fromPositionRotationScale({0, 0, 0}, Quaternion::euler(0, 90, 0), {2, 1, 1});
    Vector3 back = stretched.inverseTransformPoint(stretched.transformPoint({1, 0, 0}));
    EXPECT_FALSE(back == Vector3(1, 0, 0));
    EXPECT_EQ(back, Vector3(2, 0, 0));  // (2,0,0) turns to (0,0,-2), is halved on x (where it is 0), turns back

    // Dividing by the zero x scale gives infinity, and turning that may give NaN. The check
    // accepts both, since what matters to callers is that no error is raised and the result is not
    // finite.
    auto flat = SafeTransform::fromPositionRotationScale({0, 0, 0}, Quaternion::identity(), {0, 1, 1});
    EXPECT_FALSE(std::isfinite(flat.inverseTransformPoint({1, 0, 0}).x));
    EXPECT_FALSE(std::isfinite(flat.inverseTransformVector({1, 0, 0}).x));

    // The direction vectors keep the scale, so their length is 2 here. Code that needs unit
    // directions has to normalize them.
    auto big = SafeTransform::fromPositionRotationScale({5, 5, 5}, Quaternion::euler(30, 40, 50), {2, 2, 2});
    EXPECT_FLOAT_EQ(big.right().magnitude(), 2);
    EXPECT_FLOAT_EQ(big.forward().magnitude(), 2);
    EXPECT_FLOAT_EQ(big.up().magnitude(), 2);
}

TEST(SafeTransformTest, SnapshotsAndAppliesLiveTransforms) {
    test::TestWorld w;
    auto* parent = w.create("Parent");
    parent->transform()->setPosition({100, 0, 0});
    parent->transform()->setRotation(Quaternion::euler(0, 90, 0));
    auto* child = engine::GameObject::create("Child", parent->transform());
    child->transform()->setLocalPosition({0, 0, 5});
    child->transform()->setLocalScale({1, 2, 3});

    // The second argument selects local or world pose. The parent turns (0, 0, 5) into (5, 0, 0)
    // and adds 100, giving 105 on x. The scale is the child's local one in both snapshots.
    auto world = SafeTransform::fromTransform(*child->transform(), false);
    auto local = SafeTransform::fromTransform(*child->transform(), true);
    EXPECT_EQ(world.position, Vector3(105, 0, 0));
    EXPECT_EQ(local.position, Vector3(0, 0, 5));
    EXPECT_EQ(world.localScale, Vector3(1, 2, 3));
    EXPECT_EQ(local.localScale, Vector3(1, 2, 3));

    // The pose is applied in world space: the child ends at (1, 2, 3) although its parent sits at
    // x = 100 and is turned.
    auto target = SafeTransform::fromPositionRotationScale({1, 2, 3}, Quaternion::euler(0, 0, 45), {4, 4, 4});
    target.applyTo(*child->transform());
    EXPECT_EQ(child->transform()->position(), Vector3(1, 2, 3));
    EXPECT_EQ(child->transform()->rotation(), Quaternion::euler(0, 0, 45));
    EXPECT_EQ(child->transform()->localScale(), Vector3(4, 4, 4));
}

TEST(SafeMeshTest, EmptyStateAndUvChannels) {
    SafeMesh m;
    EXPECT_EQ(m.subMeshCount(), 0);
    EXPECT_TRUE(m.vertices.empty() && m.normals.empty());
    for (const auto& c : m.uvs) EXPECT_TRUE(c.uv.empty());
    EXPECT_EQ(m.bounds.center, Vector3::zero());
    // Extents of minus infinity make the box inside out, with its minimum at plus infinity and its
    // maximum at minus infinity. The first point added therefore becomes both corners. A
    // zero-sized box at the origin would wrongly keep the origin inside.
    EXPECT_TRUE(std::isinf(m.bounds.extents.x) && m.bounds.extents.x < 0);
    m.bounds.encapsulate({1, 2, 3});
    EXPECT_EQ(m.bounds.min(), Vector3(1, 2, 3));
    EXPECT_EQ(m.bounds.max(), Vector3(1, 2, 3));

    std::vector<Vector2> uv = {{0.25f, 0.5f}, {1, 0}};
    m.setUv(uv);
    EXPECT_EQ(m.uv(), uv);
    // Two-component coordinates are stored with four components, and the missing two are filled
    // with 1.
    EXPECT_EQ(m.uvs[0].uv[0], Vector4(0.25f, 0.5f, 1, 1));
    m.setUv2(uv);
    // Setting an empty list clears the channel, here after it had been filled.
    m.setUv2({});
    EXPECT_TRUE(m.uvs[1].uv.empty());
    // The copy appends and does not clear the output: one entry is there and two are added, so the
    // second coordinate ends up at index 2.
    std::vector<Vector4> out = {{9, 9, 9, 9}};
    m.copyUvs(0, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], Vector4(1, 0, 1, 1));
}

TEST(GeometryRecordTest, RoundTripsBitForBit) {
    auto t = SafeTransform::fromPositionRotationScale({1.5f, -2, 1e6f}, Quaternion::euler(10, 20, 30), {1, 2, 3});
    bool all = false;
    auto tBytes = encode(t);
    // Three position, four rotation and three scale floats make 10 values of 4 bytes.
    EXPECT_EQ(tBytes.size(), 40u);
    EXPECT_TRUE(decode<SafeTransform>(tBytes, &all).equalsExactly(t));
    EXPECT_TRUE(all);

    SafeMesh m = sampleMesh();
    auto mBytes = encode(m);
    SafeMesh back = decode<SafeMesh>(mBytes, &all);
    EXPECT_TRUE(all);
    // Encoding the result again and comparing bytes covers the whole mesh, including fields not
    // looked at one by one below.
    EXPECT_EQ(encode(back), mBytes);
    EXPECT_EQ(back.subMeshCount(), 2);
    EXPECT_EQ(back.triangles[1].indexes, (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(back.uvs[2].uv[0], Vector4(1, 2, 3, 4));
    // The empty mesh is a case of its own because its bounds hold infinities, which have to
    // survive the record unchanged.
    EXPECT_EQ(encode(decode<SafeMesh>(encode(SafeMesh()))), encode(SafeMesh()));

    GPSTextInfo label;
    label.text = "Main Street";
    label.pos = {1, 2, 3};
    label.rot = Quaternion::euler(0, 45, 0);
    label.fontSize = 32;
    label.richText = false;
    label.color = engine::Color(0.1f, 0.2f, 0.3f, 0.4f);
    label.anchor = 4;
    label.font = "Fonts/Road";
    label.material = "Materials/GpsText";
    auto lBytes = encode(label);
    EXPECT_EQ(encode(decode<GPSTextInfo>(lBytes, &all)), lBytes);
    EXPECT_TRUE(all);
}

// Besides truncated records, this feeds in full-length ones whose counts or indexes lie. All must
// end in ReadError. A reader that reserved memory for 0x7fffffff vertices of 12 bytes would ask
// for about 25 GB before noticing.
TEST(GeometryRecordTest, HostileInputIsRefusedWithoutOverAllocating) {
    expectEveryCutRefused<SafeTransform>(encode(SafeTransform{}));
    expectEveryCutRefused<SafeMesh>(encode(sampleMesh()));
    expectEveryCutRefused<GPSTextInfo>(encode(GPSTextInfo{}));

    // The bytes are taken by value, so each patch starts from the intact record and leaves it
    // usable for the next one.
    auto patched = [](std::vector<uint8_t> bytes, std::size_t at, int32_t value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    auto mesh = encode(sampleMesh());
    // Counts beyond what the data could hold: vertex count, then a negative normal count.
    EXPECT_THROW(decode<SafeMesh>(patched(mesh, 0, 0x7fffffff)), engine::ReadError);
    // The normal count follows the 4-byte vertex count and four vertices of 12 bytes, so it sits
    // at offset 52.
    EXPECT_THROW(decode<SafeMesh>(patched(mesh, 4 + 4 * 12, -1)), engine::ReadError);
    // A triangle corner past the vertices.
    SafeMesh bad = sampleMesh();
    // Index 4 is the first one past the four vertices. Writing does not check it, so the bad
    // record can be made with the ordinary encoder and the refusal comes from the reader.
    bad.triangles[0].indexes[2] = 4;
    EXPECT_THROW(decode<SafeMesh>(encode(bad)), engine::ReadError);
    bad.triangles[0].indexes[2] = -1;
    EXPECT_THROW(decode<SafeMesh>(encode(bad)), engine::ReadError);
}

namespace {

// A live mesh of two submeshes with all four UV channels, colours and tangents.
std::shared_ptr<engine::Mesh> liveMesh() {
    // The third UV component holds the channel number, so a copy that mixes up two channels does
    // not compare equal.
    auto mesh = engine::Mesh::create("Sign");
    mesh->setVertices({{0, 0, 0}, {2, 0, 0}, {0, 3, 0}, {2, 3, 1}});
    mesh->setNormals({{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}});
    for (int c = 0; c < 4; ++c)
        mesh->setUVs(c, std::vector<Vector4>{{0, 0, float(c), 1}, {1, 0, float(c), 1}, {0, 1, float(c), 1}, {1, 1, float(c), 1}});
    mesh->setColors({engine::Color::red(), engine::Color::green(), engine::Color::blue(), engine::Color::white()});
    mesh->setTangents({{1, 0, 0, 1}, {1, 0, 0, 1}, {1, 0, 0, -1}, {1, 0, 0, -1}});
    // The submesh count is set first, so that both slots exist when their triangles are assigned.
    mesh->setSubMeshCount(2);
    mesh->setTriangles(std::vector<uint32_t>{0, 2, 1}, 0);
    mesh->setTriangles(std::vector<uint32_t>{1, 2, 3}, 1);
    return mesh;
}

// The submesh counts are asserted, not just expected, because the loop below would otherwise ask
// the second mesh for submeshes it may not have. A failed assertion leaves this helper only, and
// the calling test goes on.
void expectSameArrays(const engine::Mesh& a, const engine::Mesh& b) {
    EXPECT_EQ(a.vertices(), b.vertices());
    EXPECT_EQ(a.normals(), b.normals());
    for (int c = 0; c < 4; ++c) EXPECT_EQ(a.uvs(c), b.uvs(c)) << "channel " << c;
    ASSERT_EQ(a.subMeshCount(), b.subMeshCount());
    for (int i = 0; i < a.subMeshCount(); ++i) EXPECT_EQ(a.triangles(i), b.triangles(i)) << "submesh " << i;
}

}  // namespace

// From a live mesh to plain data and back onto another mesh of other lengths.
TEST(SafeMeshTest, CopiesALiveMeshAndAppliesItOntoAnother) {
    test::TestWorld w;
    auto src = liveMesh();
    // The constructor copies vertices, normals, all four UV channels, triangles and bounds.
    // Colours and tangents are not among the things compared, here or in expectSameArrays.
    SafeMesh copy(*src);
    EXPECT_EQ(copy.vertices, src->vertices());
    EXPECT_EQ(copy.normals, src->normals());
    for (int c = 0; c < 4; ++c) EXPECT_EQ(copy.uvs[static_cast<std::size_t>(c)].uv, src->uvs(c));
    ASSERT_EQ(copy.subMeshCount(), 2);
    EXPECT_EQ(copy.triangles[1].indexes, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(copy.bounds, src->bounds());

    // The target has more vertices and triangles that reach past the new vertex count.
    auto target = engine::Mesh::create("Target");
    // Ten vertices shrink to four while the old triangle uses 7, 8 and 9, so applying has to deal
    // with the old indexes as well as the new data.
    target->setVertices(std::vector<Vector3>(10, Vector3(5, 5, 5)));
    target->setTriangles(std::vector<uint32_t>{7, 8, 9});
    target->setUVs(1, std::vector<Vector4>(10, Vector4(9, 9, 9, 9)));
    copy.bounds = engine::Bounds({100, 100, 100}, {1, 1, 1});  // not used: recomputed from the vertices
    copy.setUv2({});  // an empty channel leaves the target's channel alone
    copy.applyTo(*target);
    EXPECT_EQ(target->vertices(), src->vertices());
    EXPECT_EQ(target->normals(), src->normals());
    EXPECT_EQ(target->uvs(0), src->uvs(0));
    // The channel keeps its ten old entries although the mesh now has four vertices, so a caller
    // who wants it gone has to clear it on the target.
    EXPECT_EQ(target->uvs(1), std::vector<Vector4>(10, Vector4(9, 9, 9, 9)));
    EXPECT_EQ(target->uvs(3), src->uvs(3));
    ASSERT_EQ(target->subMeshCount(), 2);
    EXPECT_EQ(target->triangles(0), src->triangles(0));
    EXPECT_EQ(target->triangles(1), src->triangles(1));
    // The corners come from the copied vertices, (0, 0, 0) to (2, 3, 1), and not from the box
    // around 100 set above.
    EXPECT_EQ(target->bounds().min(), Vector3(0, 0, 0));
    EXPECT_EQ(target->bounds().max(), Vector3(2, 3, 1));

    // Through the plain data and back, the arrays stay what they were.
    auto again = engine::Mesh::create("Again");
    SafeMesh(*src).applyTo(*again);
    expectSameArrays(*again, *src);
}

// A mesh whose data is not readable gives the empty state and is never written.
TEST(SafeMeshTest, AnUnreadableMeshIsLeftAlone) {
    test::TestWorld w;
    // The mesh is filled before it is locked, so an empty copy must be due to the mark and not to
    // missing data.
    auto locked = liveMesh();
    locked->markNoLongerReadable();
    SafeMesh none(*locked);
    EXPECT_TRUE(none.vertices.empty());
    EXPECT_EQ(none.subMeshCount(), 0);
    EXPECT_EQ(none.bounds.extents.x, -std::numeric_limits<float>::infinity());

    auto before = std::make_shared<engine::Mesh>(*locked);
    EXPECT_FALSE(before->isReadable()) << "copies keep the mark";
    // The first mesh applied below has the same arrays as the locked one, so comparing arrays
    // could not reveal that write, but the version would. The empty mesh applied after it would
    // show up in the arrays too.
    const auto version = locked->version();
    SafeMesh(*liveMesh()).applyTo(*locked);
    SafeMesh{}.applyTo(*locked);
    expectSameArrays(*locked, *before);
    EXPECT_EQ(locked->version(), version) << "not touched at all";
}

// A bad index in the plain data is refused by the mesh (logged), the rest is written.
TEST(SafeMeshTest, AnIndexOutsideTheVerticesIsRefusedWhenApplied) {
    test::TestWorld w;
    SafeMesh m = sampleMesh();
    // Index 9 lies outside the four vertices. The submesh slot is still created but stays empty,
    // and the valid first submesh is written, so one bad submesh does not cost the whole mesh.
    m.triangles[1].indexes = {0, 1, 9};
    auto target = engine::Mesh::create("Target");
    m.applyTo(*target);
    EXPECT_EQ(target->vertexCount(), 4);
    ASSERT_EQ(target->subMeshCount(), 2);
    EXPECT_EQ(target->triangles(0), (std::vector<uint32_t>{0, 1, 2}));
    EXPECT_TRUE(target->triangles(1).empty());
    EXPECT_TRUE(w.logContains("out of range"));
}

// A template captures its filter's mesh when it first starts; every copy then rebuilds the mesh from
// its own data when it wakes, whatever happens to the original mesh.
TEST(SerializedMeshTest, ATemplateCarriesItsMeshIntoEveryCopy) {
    test::TestWorld w;
    auto src = liveMesh();
    GameObject* sign = w.create("Sign");
    // While the object is inactive the component does not wake, so the filter and its mesh are in
    // place before it does.
    sign->setActive(false);
    sign->addComponent<engine::MeshFilter>()->setSharedMesh(src);
    auto* kept = sign->addComponent<SerializedMesh>();
    EXPECT_FALSE(kept->serialized);
    sign->setActive(true);
    EXPECT_EQ(sign->getComponent<engine::MeshFilter>()->sharedMesh(), src) << "waking unserialized keeps the mesh";
    // Waking alone captures nothing. The capture happens in the first step, so a template has to
    // have run one before its copies can rebuild from it.
    w.step();
    ASSERT_TRUE(kept->serialized);
    EXPECT_EQ(kept->verticies, src->vertices());
    // The field names count from one and the channels from zero, so uv3 is channel 2.
    EXPECT_EQ(kept->uv3, src->uvs(2));
    EXPECT_EQ(kept->colors, src->colors());
    EXPECT_EQ(kept->tangents, src->tangents());
    ASSERT_EQ(kept->submeshes.size(), 2u);
    EXPECT_EQ(kept->submeshes[0].triangles, (std::vector<int32_t>{0, 2, 1}));

    src->setVertices({{0, 0, 0}, {9, 9, 9}, {0, 0, 0}, {0, 0, 0}});  // the original changes later
    // The copy wakes inside this call with the captured data already set, so its mesh can be
    // checked without another step.
    GameObject* copy = engine::instantiate(sign);
    const auto& rebuilt = copy->getComponent<engine::MeshFilter>()->sharedMesh();
    ASSERT_TRUE(rebuilt);
    EXPECT_NE(rebuilt, src);
    EXPECT_EQ(rebuilt->vertices(), kept->verticies);
    EXPECT_EQ(rebuilt->colors(), kept->colors);
    EXPECT_EQ(rebuilt->tangents(), kept->tangents);
    // A fresh mesh supplies the expected coordinates, independent of the source that was changed
    // above.
    for (int c = 0; c < 4; ++c) EXPECT_EQ(rebuilt->uvs(c), liveMesh()->uvs(c));
    ASSERT_EQ(rebuilt->subMeshCount(), 2);
    EXPECT_EQ(rebuilt->triangles(1), (std::vector<uint32_t>{1, 2, 3}));
    // The bounds are computed from the captured vertices. Had the changed source been used, the
    // maximum would be (9, 9, 9).
    EXPECT_EQ(rebuilt->bounds().max(), Vector3(2, 3, 1));
    w.step();
    EXPECT_EQ(copy->getComponent<engine::MeshFilter>()->sharedMesh(), rebuilt) << "a serialized copy does not capture again";

    // Without a filter or a mesh there is nothing to keep.
    GameObject* bare = w.create("Bare");
    // The component is added before the filter here, and the filter is given no mesh. The first
    // step then finds nothing to capture and leaves the flag unset.
    auto* nothing = bare->addComponent<SerializedMesh>();
    bare->addComponent<engine::MeshFilter>();
    w.step();
    EXPECT_FALSE(nothing->serialized);
}

// A label's look goes onto a text mesh and its renderer; the pose stays the caller's.
TEST(GPSTextInfoTest, AppliesEverythingButThePoseOntoATextMesh) {
    test::TestWorld w;
    GameObject* g = w.create("Label");
    // The object gets a pose different from the label's, so that an accidental copy of position,
    // rotation or scale is noticed below.
    g->transform()->setPosition({7, 8, 9});
    auto* renderer = g->addComponent<engine::MeshRenderer>();
    auto* mesh = g->addComponent<engine::TextMesh>();
    GPSTextInfo label;
    label.text = "Depot\tNorth";
    label.pos = {1, 2, 3};
    label.rot = Quaternion::euler(0, 90, 0);
    label.scale = {4, 4, 4};
    label.offsetZ = -0.5f;
    label.characterSize = 0.25f;
    label.lineSpacing = 1.5f;
    label.fontSize = 40;
    label.tabSize = 2.0f;
    label.richText = false;
    label.color = engine::Color(0.1f, 0.2f, 0.3f, 0.4f);
    // These numbers index the enumerations from zero: anchor 4 is the middle of the nine
    // positions, alignment 1 is centred, and font style 2 is italic.
    label.anchor = 4;
    label.alignment = 1;
    label.fontStyle = 2;
    label.applyTo(*mesh);
    EXPECT_EQ(mesh->text(), "Depot\tNorth");
    EXPECT_EQ(mesh->fontSize(), 40);
    EXPECT_FLOAT_EQ(mesh->offsetZ(), -0.5f);
    EXPECT_FLOAT_EQ(mesh->characterSize(), 0.25f);
    EXPECT_FLOAT_EQ(mesh->lineSpacing(), 1.5f);
    EXPECT_FLOAT_EQ(mesh->tabSize(), 2.0f);
    EXPECT_FALSE(mesh->richText());
    EXPECT_EQ(mesh->color(), label.color);
    EXPECT_EQ(mesh->anchor(), engine::TextAnchor::MiddleCenter);
    EXPECT_EQ(mesh->alignment(), engine::TextAlignment::Center);
    EXPECT_EQ(mesh->fontStyle(), engine::FontStyle::Italic);
    // The label names no font, yet the text mesh must have one, because its material is what the
    // renderer falls back to.
    ASSERT_TRUE(mesh->font());
    EXPECT_EQ(renderer->sharedMaterial(), mesh->font()->material()) << "no material named: the font's own";
    EXPECT_EQ(g->transform()->position(), Vector3(7, 8, 9));
    EXPECT_EQ(g->transform()->localScale(), Vector3::one());
    EXPECT_TRUE(g->transform()->rotation().equalsExactly(Quaternion::identity()));

    // Names that no resource has are logged; values outside the enumerations take the first entry.
    label.font = "Fonts/NoSuchFont";
    label.material = "Materials/NoSuchMaterial";
    // One value is above the range and the other below it, so both ends of the check are
    // exercised. A plain cast would store an enumeration value that does not exist.
    label.anchor = 42;
    label.fontStyle = -3;
    label.applyTo(*mesh);
    EXPECT_TRUE(w.logContains("GPS label: no font 'Fonts/NoSuchFont'"));
    EXPECT_TRUE(w.logContains("GPS label: no material 'Materials/NoSuchMaterial'"));
    EXPECT_EQ(mesh->anchor(), engine::TextAnchor::UpperLeft);
    EXPECT_EQ(mesh->fontStyle(), engine::FontStyle::Normal);
    // An unknown material name ends in the same fallback as no name at all, so the label is still
    // drawn.
    EXPECT_EQ(renderer->sharedMaterial(), mesh->font()->material());

    // Named resources are looked up.
    engine::Resources::registerAsset<engine::Material>("Test/GpsLabelMaterial", [] {
        auto m = engine::Material::create("Unlit/Color");
        m->setName("GpsLabel");
        return m;
    });
    engine::Resources::registerAsset<engine::Font>("Test/GpsLabelFont", [] { return engine::Font::builtin(); });
    label.material = "Test/GpsLabelMaterial";
    label.font = "Test/GpsLabelFont";
    label.applyTo(*mesh);
    ASSERT_TRUE(renderer->sharedMaterial());
    EXPECT_EQ(renderer->sharedMaterial()->name(), "GpsLabel");
    // The pointers are compared, so the text mesh has to share the font that the resource lookup
    // returns and not hold a copy of it.
    EXPECT_EQ(mesh->font().get(), engine::Resources::load<engine::Font>("Test/GpsLabelFont"));
}
