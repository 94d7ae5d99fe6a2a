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
#include "core/runtime/SafeTransform.h"

using engine::BinaryReader;
using engine::BinaryWriter;
using engine::MemoryStream;
using engine::Quaternion;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

template <class T>
std::vector<uint8_t> encode(const T& value) {
    MemoryStream mem;
    BinaryWriter w(mem);
    value.write(w);
    EXPECT_TRUE(w.ok());
    return std::vector<uint8_t>(mem.bytes().begin(), mem.bytes().end());
}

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
    for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
        std::vector<uint8_t> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_THROW(decode<T>(part), engine::ReadError) << "cut at " << cut;
    }
}

SafeMesh sampleMesh() {
    SafeMesh m;
    m.vertices = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    m.normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
    std::vector<Vector2> uv = {{0, 0}, {1, 0}, {0, 1}, {1, 1}};
    m.setUv(uv);
    m.uvs[2].uv = {{1, 2, 3, 4}};
    m.triangles = {{{0, 1, 2}}, {{2, 1, 3}}};
    m.bounds = engine::Bounds({0.5f, 0.5f, 0}, {1, 1, 0});
    return m;
}

}  // namespace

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
    auto uniform = SafeTransform::fromPositionRotationScale({1, 2, 3}, Quaternion::euler(10, 70, 30), {2, 2, 2});
    Vector3 p(0.5f, -4, 7);
    EXPECT_EQ(uniform.inverseTransformPoint(uniform.transformPoint(p)), p);
    EXPECT_EQ(uniform.inverseTransformVector(uniform.transformVector(p)), p);

    auto stretched = SafeTransform::fromPositionRotationScale({0, 0, 0}, Quaternion::euler(0, 90, 0), {2, 1, 1});
    Vector3 back = stretched.inverseTransformPoint(stretched.transformPoint({1, 0, 0}));
    EXPECT_FALSE(back == Vector3(1, 0, 0));
    EXPECT_EQ(back, Vector3(2, 0, 0));  // (2,0,0) turns to (0,0,-2), is halved on x (where it is 0), turns back

    auto flat = SafeTransform::fromPositionRotationScale({0, 0, 0}, Quaternion::identity(), {0, 1, 1});
    EXPECT_FALSE(std::isfinite(flat.inverseTransformPoint({1, 0, 0}).x));
    EXPECT_FALSE(std::isfinite(flat.inverseTransformVector({1, 0, 0}).x));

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

    auto world = SafeTransform::fromTransform(*child->transform(), false);
    auto local = SafeTransform::fromTransform(*child->transform(), true);
    EXPECT_EQ(world.position, Vector3(105, 0, 0));
    EXPECT_EQ(local.position, Vector3(0, 0, 5));
    EXPECT_EQ(world.localScale, Vector3(1, 2, 3));
    EXPECT_EQ(local.localScale, Vector3(1, 2, 3));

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
    EXPECT_TRUE(std::isinf(m.bounds.extents.x) && m.bounds.extents.x < 0);
    m.bounds.encapsulate({1, 2, 3});
    EXPECT_EQ(m.bounds.min(), Vector3(1, 2, 3));
    EXPECT_EQ(m.bounds.max(), Vector3(1, 2, 3));

    std::vector<Vector2> uv = {{0.25f, 0.5f}, {1, 0}};
    m.setUv(uv);
    EXPECT_EQ(m.uv(), uv);
    EXPECT_EQ(m.uvs[0].uv[0], Vector4(0.25f, 0.5f, 1, 1));
    m.setUv2(uv);
    m.setUv2({});
    EXPECT_TRUE(m.uvs[1].uv.empty());
    std::vector<Vector4> out = {{9, 9, 9, 9}};
    m.copyUvs(0, out);
    EXPECT_EQ(out.size(), 3u);
    EXPECT_EQ(out[2], Vector4(1, 0, 1, 1));
}

TEST(GeometryRecordTest, RoundTripsBitForBit) {
    auto t = SafeTransform::fromPositionRotationScale({1.5f, -2, 1e6f}, Quaternion::euler(10, 20, 30), {1, 2, 3});
    bool all = false;
    auto tBytes = encode(t);
    EXPECT_EQ(tBytes.size(), 40u);
    EXPECT_TRUE(decode<SafeTransform>(tBytes, &all).equalsExactly(t));
    EXPECT_TRUE(all);

    SafeMesh m = sampleMesh();
    auto mBytes = encode(m);
    SafeMesh back = decode<SafeMesh>(mBytes, &all);
    EXPECT_TRUE(all);
    EXPECT_EQ(encode(back), mBytes);
    EXPECT_EQ(back.subMeshCount(), 2);
    EXPECT_EQ(back.triangles[1].indexes, (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(back.uvs[2].uv[0], Vector4(1, 2, 3, 4));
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

TEST(GeometryRecordTest, HostileInputIsRefusedWithoutOverAllocating) {
    expectEveryCutRefused<SafeTransform>(encode(SafeTransform{}));
    expectEveryCutRefused<SafeMesh>(encode(sampleMesh()));
    expectEveryCutRefused<GPSTextInfo>(encode(GPSTextInfo{}));

    auto patched = [](std::vector<uint8_t> bytes, std::size_t at, int32_t value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    auto mesh = encode(sampleMesh());
    // Counts beyond what the data could hold: vertex count, then a negative normal count.
    EXPECT_THROW(decode<SafeMesh>(patched(mesh, 0, 0x7fffffff)), engine::ReadError);
    EXPECT_THROW(decode<SafeMesh>(patched(mesh, 4 + 4 * 12, -1)), engine::ReadError);
    // A triangle corner past the vertices.
    SafeMesh bad = sampleMesh();
    bad.triangles[0].indexes[2] = 4;
    EXPECT_THROW(decode<SafeMesh>(encode(bad)), engine::ReadError);
    bad.triangles[0].indexes[2] = -1;
    EXPECT_THROW(decode<SafeMesh>(encode(bad)), engine::ReadError);
}
