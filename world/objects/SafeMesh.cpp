/*
 * Copies geometry between a live engine mesh, plain arrays and a binary stream. A mesh is captured
 * by the constructor, may then be changed through the public arrays and the UV helpers, and is put
 * back by applyTo or stored by write. The stream is a fixed sequence of counted arrays followed by
 * the bounds, so read must follow write step by step. Reading also checks each triangle index
 * against the vertex count, which is why the vertices have to come first.
 */
#include "world/objects/SafeMesh.h"

#include <limits>

#include "engine/core/Log.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/render/Mesh.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {

void writeCount(engine::BinaryWriter& w, std::size_t n) {
    if (n > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) {
        engine::Log::error("Mesh array of ", n, " entries is too large to store");
        w.writeInt32(0);
        return;
    }
    w.writeInt32(static_cast<int32_t>(n));
}

void writeVector3(engine::BinaryWriter& w, Vector3 v) {
    w.writeFloat(v.x);
    w.writeFloat(v.y);
    w.writeFloat(v.z);
}

Vector3 readVector3(engine::BinaryReader& r) {
    Vector3 v;
    v.x = r.readFloat();
    v.y = r.readFloat();
    v.z = r.readFloat();
    return v;
}

// The 12 is the size in bytes of one entry, three floats of 4 bytes. It lets readLength refuse a
// count that the remaining bytes cannot hold before the vector is allocated.
std::vector<Vector3> readVector3s(engine::BinaryReader& r) {
    std::vector<Vector3> out(static_cast<std::size_t>(r.readLength(12)));
    for (auto& v : out) v = readVector3(r);
    return out;
}

}  // namespace

SafeMesh::SafeMesh() {
    const float inf = std::numeric_limits<float>::infinity();
    bounds.center = Vector3::zero();
    bounds.extents = Vector3(-inf, -inf, -inf);
}

// Delegating to the default constructor first means the early return for an unreadable mesh leaves
// a complete empty state, with infinite negative extents, rather than unset bounds.
SafeMesh::SafeMesh(const engine::Mesh& mesh) : SafeMesh() {
    if (!mesh.isReadable()) return;
    vertices = mesh.vertices();
    normals = mesh.normals();
    for (int c = 0; c < channelCount; ++c) uvs[static_cast<std::size_t>(c)].uv = mesh.uvs(c);
    triangles.resize(static_cast<std::size_t>(mesh.subMeshCount()));
    for (int i = 0; i < mesh.subMeshCount(); ++i) {
        const auto& src = mesh.triangles(i);
        triangles[static_cast<std::size_t>(i)].indexes.assign(src.begin(), src.end());
    }
    bounds = mesh.bounds();
}

void SafeMesh::applyTo(engine::Mesh& mesh) const {
    if (!mesh.isReadable()) return;
    mesh.setSubMeshCount(0);
    mesh.setVertices(vertices);
    mesh.setNormals(normals);
    for (int c = 0; c < channelCount; ++c) {
        const auto& list = uvs[static_cast<std::size_t>(c)].uv;
        if (!list.empty()) mesh.setUVs(c, list);
    }
    mesh.setSubMeshCount(subMeshCount());
    for (int i = 0; i < subMeshCount(); ++i) {
        // Indices outside the vertices are refused (logged) by the mesh; that submesh stays empty.
        mesh.setTriangles(triangles[static_cast<std::size_t>(i)].indexes, i, false);
    }
    mesh.recalculateBounds();
}

std::vector<Vector2> SafeMesh::getUvChannel(int channel) const {
    // The at() call throws std::out_of_range for a channel past 3. A negative channel becomes a
    // huge size_t in the cast and is refused the same way.
    const auto& list = uvs.at(static_cast<std::size_t>(channel)).uv;
    std::vector<Vector2> out;
    out.reserve(list.size());
    for (const Vector4& e : list) out.emplace_back(e.x, e.y);
    return out;
}

// Any third and fourth components the channel held are lost. Setting (0.25, 0.5) stores (0.25,
// 0.5, 1, 1), and getUvChannel gives (0.25, 0.5) back.
void SafeMesh::setUvChannel(int channel, std::span<const Vector2> coordinates) {
    auto& list = uvs.at(static_cast<std::size_t>(channel)).uv;
    list.clear();
    list.reserve(coordinates.size());
    for (Vector2 c : coordinates) list.emplace_back(c.x, c.y, 1.0f, 1.0f);
}

void SafeMesh::copyUvs(int channel, std::vector<Vector4>& out) const {
    const auto& list = uvs.at(static_cast<std::size_t>(channel)).uv;
    // Entries already in the list stay in front, so calls on several meshes with one list join
    // their channels in call order.
    out.insert(out.end(), list.begin(), list.end());
}

void SafeMesh::write(engine::BinaryWriter& w) const {
    writeCount(w, vertices.size());
    for (Vector3 v : vertices) writeVector3(w, v);
    writeCount(w, normals.size());
    for (Vector3 n : normals) writeVector3(w, n);
    // The number of channels is not written. Both write and read walk the fixed array, so changing
    // channelCount changes the stored format.
    for (const auto& channel : uvs) {
        writeCount(w, channel.uv.size());
        for (const Vector4& e : channel.uv) {
            w.writeFloat(e.x);
            w.writeFloat(e.y);
            w.writeFloat(e.z);
            w.writeFloat(e.w);
        }
    }
    writeCount(w, triangles.size());
    for (const auto& sub : triangles) {
        writeCount(w, sub.indexes.size());
        for (int32_t i : sub.indexes) w.writeInt32(i);
    }
    writeVector3(w, bounds.center);
    writeVector3(w, bounds.extents);
}

SafeMesh SafeMesh::read(engine::BinaryReader& r) {
    SafeMesh m;
    m.vertices = readVector3s(r);
    m.normals = readVector3s(r);
    for (auto& channel : m.uvs) {
        // One entry is four floats, hence 16 bytes.
        channel.uv.resize(static_cast<std::size_t>(r.readLength(16)));
        for (Vector4& e : channel.uv) {
            e.x = r.readFloat();
            e.y = r.readFloat();
            e.z = r.readFloat();
            e.w = r.readFloat();
        }
    }
    // A submesh takes at least the 4 bytes of its own index count, even when it has no triangles,
    // so 4 is the smallest size per entry here.
    m.triangles.resize(static_cast<std::size_t>(r.readLength(4)));
    // Held as a signed 64-bit value so that the comparison with a signed index below is exact.
    // With 4 vertices the indices 0 to 3 pass, while -1 and 4 throw; with no vertices any index
    // throws.
    const auto vertexCount = static_cast<int64_t>(m.vertices.size());
    for (auto& sub : m.triangles) {
        sub.indexes.resize(static_cast<std::size_t>(r.readLength(4)));
        for (int32_t& i : sub.indexes) {
            i = r.readInt32();
            // An index past the vertices would send every later consumer out of its arrays.
            if (i < 0 || i >= vertexCount)
                throw engine::ReadError(engine::Log::concat("Mesh index ", i, " outside ", vertexCount, " vertices"));
        }
    }
    // The bounds are taken as stored, not worked out from the vertices, so the infinite extents of
    // an empty mesh survive a round trip.
    m.bounds.center = readVector3(r);
    m.bounds.extents = readVector3(r);
    return m;
}
