#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Bounds.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

enum class MeshTopology { Triangles, Lines };

// Vertex arrays (positions, normals, tangents, colours, four UV channels of up to four floats),
// submeshes of 32-bit indices, and bounds. Triangles are clockwise seen from their front.
// The render device uploads the arrays on first draw and again after every change.
class Mesh : public Object, public std::enable_shared_from_this<Mesh> {
public:
    Mesh();
    Mesh(const Mesh& other);
    ~Mesh() override;
    static std::shared_ptr<Mesh> create(std::string name = "Mesh");

    int vertexCount() const { return int(vertices_.size()); }
    const std::vector<Vector3>& vertices() const { return vertices_; }
    const std::vector<Vector3>& normals() const { return normals_; }
    const std::vector<Vector4>& tangents() const { return tangents_; }
    const std::vector<Color>& colors() const { return colors_; }
    // Channel 0..3; each entry holds up to four coordinates.
    const std::vector<Vector4>& uvs(int channel) const { return uvs_[channelIndex(channel)]; }
    std::vector<Vector2> uv(int channel = 0) const;

    // Setting vertices of another count needs the triangles cleared first (or indices that still fit).
    void setVertices(std::vector<Vector3> v);
    void setNormals(std::vector<Vector3> n);
    void setTangents(std::vector<Vector4> t);
    void setColors(std::vector<Color> c);
    void setUVs(int channel, std::vector<Vector2> uv);
    void setUVs(int channel, std::vector<Vector3> uv);
    void setUVs(int channel, std::vector<Vector4> uv);

    int subMeshCount() const { return int(submeshes_.size()); }
    void setSubMeshCount(int count);
    // Indices out of range of the vertices are refused with a log line.
    bool setTriangles(std::vector<uint32_t> indices, int submesh = 0, bool calculateBounds = true);
    bool setTriangles(const std::vector<int>& indices, int submesh = 0, bool calculateBounds = true);
    bool setIndices(std::vector<uint32_t> indices, MeshTopology topology, int submesh = 0);
    const std::vector<uint32_t>& triangles(int submesh = 0) const;
    // All submeshes joined.
    std::vector<uint32_t> allTriangles() const;
    MeshTopology topology(int submesh = 0) const;

    const Bounds& bounds() const { return bounds_; }
    void setBounds(const Bounds& b) { bounds_ = b; }
    void recalculateBounds();
    // Face normals averaged at shared vertices, weighted by triangle area.
    void recalculateNormals();
    void recalculateTangents();
    // Streaming meshes are rewritten often (the GPU copy is kept in a dynamic buffer).
    void markDynamic() { dynamic_ = true; }
    bool isDynamic() const { return dynamic_; }
    // A mesh marked unreadable keeps only what drawing needs: game code must not copy its arrays
    // (SafeMesh leaves it alone). Copies keep the mark.
    bool isReadable() const { return readable_; }
    void markNoLongerReadable() { readable_ = false; }
    void clear(bool keepVertexLayout = true);
    // Replaces everything by coloured, textured triangles (the per-frame meshes of lines and particles).
    void setTriangleData(std::vector<Vector3> vertices, std::vector<Color> colors, std::vector<Vector2> uv0,
                         std::vector<uint32_t> indices);
    // Grows the mesh by another's vertices and triangles (submesh by submesh).
    void append(const Mesh& other);

    uint64_t gpuId() const { return gpuId_; }
    uint64_t version() const { return version_; }
    void touch() { ++version_; }
    std::shared_ptr<Mesh> shared() { return weak_from_this().lock(); }

private:
    static int channelIndex(int c) { return c < 0 ? 0 : (c > 3 ? 3 : c); }
    struct SubMesh {
        std::vector<uint32_t> indices;
        MeshTopology topology = MeshTopology::Triangles;
    };
    std::vector<Vector3> vertices_;
    std::vector<Vector3> normals_;
    std::vector<Vector4> tangents_;
    std::vector<Color> colors_;
    std::vector<Vector4> uvs_[4];
    std::vector<SubMesh> submeshes_;
    Bounds bounds_;
    bool dynamic_ = false;
    bool readable_ = true;
    uint64_t gpuId_;
    uint64_t version_ = 1;
};

}  // namespace engine
