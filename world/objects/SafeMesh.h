#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/math/Bounds.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Mesh;
}  // namespace engine

// One UV channel: four components per vertex (channel 0 is usually read as plain (u, v)).
struct SafeMeshUVs {
    std::vector<engine::Vector4> uv;
};

// The corner indices of one submesh's triangles.
struct SafeMeshTriangles {
    std::vector<int32_t> indexes;
};

// The triangle indices of one submesh, as an object template keeps them.
struct SubmeshTriangles {
    SubmeshTriangles() = default;
    explicit SubmeshTriangles(std::vector<int32_t> t) : triangles(std::move(t)) {}
    std::vector<int32_t> triangles;
};

// The arrays of a mesh as plain data, so worker threads (map loading, road building, the GPS map)
// can build and merge geometry without touching a live engine mesh. Carries no lock: an owner that
// shares one between threads guards it.
//
// The conversions from and to a live engine mesh (the constructor from a mesh and applyTo) are
// frame-thread work; the game is always running when they are used, so a mesh whose data is not
// readable is left alone by both.
class SafeMesh {
public:
    static constexpr int channelCount = 4;

    // The empty state: no arrays, four empty channels, no submesh, and bounds of extents -infinity,
    // which any later encapsulation replaces completely.
    SafeMesh();
    // A copy of the mesh's vertices, normals, UV channels 0 to 3 (as Vector4), every submesh's
    // indices and its bounds; the empty state when its data is not readable.
    explicit SafeMesh(const engine::Mesh& mesh);

    // Writes the arrays into the mesh: the triangles are cleared first (so a vertex array of another
    // length is accepted), then vertices, normals, every non-empty UV channel (an empty one leaves the
    // mesh's channel as it was), the submesh count and each submesh's indices; the bounds are
    // recomputed from the vertices (the stored ones are not used). Nothing for an unreadable mesh.
    void applyTo(engine::Mesh& mesh) const;

    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::array<SafeMeshUVs, channelCount> uvs;
    std::vector<SafeMeshTriangles> triangles;
    engine::Bounds bounds;

    int subMeshCount() const { return static_cast<int>(triangles.size()); }

    // A new array of the (x, y) of each entry of the channel (0 to 3).
    std::vector<engine::Vector2> getUvChannel(int channel) const;
    // Replaces the channel with one entry (u, v, 1, 1) per coordinate; an empty array empties it.
    void setUvChannel(int channel, std::span<const engine::Vector2> coordinates);
    // Appends the channel's four-component entries to the caller's list.
    void copyUvs(int channel, std::vector<engine::Vector4>& out) const;

    std::vector<engine::Vector2> uv() const { return getUvChannel(0); }
    std::vector<engine::Vector2> uv2() const { return getUvChannel(1); }
    std::vector<engine::Vector2> uv3() const { return getUvChannel(2); }
    std::vector<engine::Vector2> uv4() const { return getUvChannel(3); }
    void setUv(std::span<const engine::Vector2> c) { setUvChannel(0, c); }
    void setUv2(std::span<const engine::Vector2> c) { setUvChannel(1, c); }
    void setUv3(std::span<const engine::Vector2> c) { setUvChannel(2, c); }
    void setUv4(std::span<const engine::Vector2> c) { setUvChannel(3, c); }

    // Counts before each array (int32): vertices, normals, the four channels, then the submesh count
    // and each submesh's indices, then the bounds (centre, extents). Reading throws ReadError on
    // truncated data, on counts larger than the bytes left, and on an index outside the vertices.
    void write(engine::BinaryWriter& w) const;
    static SafeMesh read(engine::BinaryReader& r);
};
