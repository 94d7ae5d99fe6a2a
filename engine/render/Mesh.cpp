/*
 * Holds mesh data on the CPU and derives bounds, normals and tangents from it. The array and index
 * setters replace whole arrays and end in touch(), whose version count marks the data as changed.
 * Vertices come before indices: setIndices checks against the current vertices, and setVertices
 * refuses an array too short for the current submeshes, so stored indices stay inside the vertex
 * array. Normals, tangents, colours and UVs are stored without a length check, so code that reads
 * them by vertex index has to compare sizes first.
 */
#include "engine/render/Mesh.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/RenderDevice.h"
#include "engine/render/Texture.h"

namespace engine {

Mesh::Mesh() : Object("Mesh"), gpuId_(newGpuResourceId()) {}

// The enable_shared_from_this base is default constructed, so the copy does not join the source's
// ownership. It takes a GPU id of its own because the destructor releases the id: with a shared
// one, destroying either mesh would release the other's GPU data. version_ starts again at 1.
Mesh::Mesh(const Mesh& other)
    : Object(other), std::enable_shared_from_this<Mesh>(), vertices_(other.vertices_), normals_(other.normals_),
      tangents_(other.tangents_), colors_(other.colors_), submeshes_(other.submeshes_), bounds_(other.bounds_),
      dynamic_(other.dynamic_), readable_(other.readable_), gpuId_(newGpuResourceId()) {
    for (int i = 0; i < 4; ++i) uvs_[i] = other.uvs_[i];
}

Mesh::~Mesh() { RenderDevice::releaseGpuResource(gpuId_); }

std::shared_ptr<Mesh> Mesh::create(std::string name) {
    // Ownership by a shared_ptr is what makes shared() work; on a mesh that no shared_ptr owns it
    // returns null.
    auto m = std::make_shared<Mesh>();
    m->setName(std::move(name));
    return m;
}

std::vector<Vector2> Mesh::uv(int channel) const {
    std::vector<Vector2> out;
    for (auto& v : uvs_[channelIndex(channel)]) out.push_back({v.x, v.y});
    return out;
}

void Mesh::setVertices(std::vector<Vector3> v) {
    uint32_t n = uint32_t(v.size());
    // The check runs before anything changes, so a refused call leaves the old vertices and
    // version in place. With a highest index of 5, six vertices pass and five are refused.
    for (auto& s : submeshes_)
        for (uint32_t i : s.indices)
            if (i >= n) {
                Log::error("Mesh ", name(), ": ", v.size(), " vertices are too few for its triangles");
                return;
            }
    vertices_ = std::move(v);
    recalculateBounds();
    touch();
}

void Mesh::setNormals(std::vector<Vector3> n) { normals_ = std::move(n); touch(); }
void Mesh::setTangents(std::vector<Vector4> t) { tangents_ = std::move(t); touch(); }
void Mesh::setColors(std::vector<Color> c) { colors_ = std::move(c); touch(); }

void Mesh::setUVs(int channel, std::vector<Vector2> uv) {
    // The channel is clamped, so -1 writes channel 0 and 7 writes channel 3. Coordinates the
    // caller does not supply are stored as zero.
    auto& dst = uvs_[channelIndex(channel)];
    dst.clear();
    dst.reserve(uv.size());
    for (auto& v : uv) dst.push_back({v.x, v.y, 0, 0});
    touch();
}
void Mesh::setUVs(int channel, std::vector<Vector3> uv) {
    auto& dst = uvs_[channelIndex(channel)];
    dst.clear();
    dst.reserve(uv.size());
    for (auto& v : uv) dst.push_back({v.x, v.y, v.z, 0});
    touch();
}
void Mesh::setUVs(int channel, std::vector<Vector4> uv) { uvs_[channelIndex(channel)] = std::move(uv); touch(); }

void Mesh::setSubMeshCount(int count) {
    // Shrinking drops the trailing submeshes with their indices; growing adds empty triangle
    // submeshes.
    submeshes_.resize(size_t(std::max(count, 0)));
    touch();
}

bool Mesh::setIndices(std::vector<uint32_t> indices, MeshTopology topology, int submesh) {
    if (submesh < 0) return false;
    size_t per = topology == MeshTopology::Triangles ? 3 : 2;
    if (indices.size() % per != 0) {
        Log::error("Mesh ", name(), ": ", indices.size(), " indices are not whole primitives");
        return false;
    }
    // Both checks finish before the first write, so a refused call changes neither the indices nor
    // the version.
    for (uint32_t i : indices)
        if (i >= vertices_.size()) {
            Log::error("Mesh ", name(), ": index ", i, " is out of range of ", vertices_.size(), " vertices");
            return false;
        }
    // Writing submesh 2 of an empty mesh also creates submeshes 0 and 1, left without indices.
    if (size_t(submesh) >= submeshes_.size()) submeshes_.resize(size_t(submesh) + 1);
    submeshes_[size_t(submesh)].indices = std::move(indices);
    submeshes_[size_t(submesh)].topology = topology;
    touch();
    return true;
}

bool Mesh::setTriangles(std::vector<uint32_t> indices, int submesh, bool calculateBounds) {
    bool ok = setIndices(std::move(indices), MeshTopology::Triangles, submesh);
    if (ok && calculateBounds) recalculateBounds();
    return ok;
}

bool Mesh::setTriangles(const std::vector<int>& indices, int submesh, bool calculateBounds) {
    std::vector<uint32_t> u;
    u.reserve(indices.size());
    for (int i : indices) {
        if (i < 0) {
            Log::error("Mesh ", name(), ": negative index ", i);
            return false;
        }
        u.push_back(uint32_t(i));
    }
    return setTriangles(std::move(u), submesh, calculateBounds);
}

const std::vector<uint32_t>& Mesh::triangles(int submesh) const {
    // An out-of-range submesh still needs something to return by reference, and a static outlives
    // the call.
    static const std::vector<uint32_t> none;
    return submesh >= 0 && size_t(submesh) < submeshes_.size() ? submeshes_[size_t(submesh)].indices : none;
}

std::vector<uint32_t> Mesh::allTriangles() const {
    std::vector<uint32_t> out;
    for (auto& s : submeshes_)
        if (s.topology == MeshTopology::Triangles) out.insert(out.end(), s.indices.begin(), s.indices.end());
    return out;
}

MeshTopology Mesh::topology(int submesh) const {
    return submesh >= 0 && size_t(submesh) < submeshes_.size() ? submeshes_[size_t(submesh)].topology
                                                               : MeshTopology::Triangles;
}

void Mesh::recalculateBounds() {
    if (vertices_.empty()) {
        bounds_ = Bounds();
        return;
    }
    // Starting from a real vertex keeps the origin out of the box: vertices between x = 4 and x =
    // 6 give that range, not 0 to 6.
    Vector3 mn = vertices_[0], mx = vertices_[0];
    for (auto& v : vertices_) {
        mn = Vector3::min(mn, v);
        mx = Vector3::max(mx, v);
    }
    bounds_.setMinMax(mn, mx);
}

void Mesh::recalculateNormals() {
    // Sums are kept per index, not per position, so corners duplicated at a hard edge or UV seam
    // keep separate normals.
    std::vector<Vector3> n(vertices_.size());
    for (auto& s : submeshes_) {
        if (s.topology != MeshTopology::Triangles) continue;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            // Clockwise front faces in a left-handed frame: (b - a) x (c - a) points out of the front.
            Vector3 f = Vector3::cross(vertices_[b] - vertices_[a], vertices_[c] - vertices_[a]);
            // The cross product is left unnormalised: its length is twice the triangle's area,
            // which gives the weighting. Corners (0,0,0), (0,1,0), (1,0,0) add (0,0,-1) to each of
            // the three.
            n[a] += f;
            n[b] += f;
            n[c] += f;
        }
    }
    for (auto& v : n) v = v.normalized();
    normals_ = std::move(n);
    touch();
}

void Mesh::recalculateTangents() {
    size_t count = vertices_.size();
    // Tangents need one UV and one normal per vertex. Otherwise the call returns quietly and the
    // old tangents stay.
    if (uvs_[0].size() != count || normals_.size() != count) return;
    std::vector<Vector3> tan(count), bit(count);
    for (auto& s : submeshes_) {
        if (s.topology != MeshTopology::Triangles) continue;
        for (size_t i = 0; i + 2 < s.indices.size(); i += 3) {
            uint32_t a = s.indices[i], b = s.indices[i + 1], c = s.indices[i + 2];
            Vector3 e1 = vertices_[b] - vertices_[a], e2 = vertices_[c] - vertices_[a];
            float du1 = uvs_[0][b].x - uvs_[0][a].x, dv1 = uvs_[0][b].y - uvs_[0][a].y;
            float du2 = uvs_[0][c].x - uvs_[0][a].x, dv2 = uvs_[0][c].y - uvs_[0][a].y;
            // The determinant of the two UV edges. Near zero the triangle has no usable area in UV
            // space and the division below would blow up, so it contributes nothing.
            float d = du1 * dv2 - du2 * dv1;
            if (std::fabs(d) < 1e-12f) continue;
            float r = 1.0f / d;
            Vector3 t = (e1 * dv2 - e2 * dv1) * r, bt = (e2 * du1 - e1 * du2) * r;
            for (uint32_t k : {a, b, c}) {
                tan[k] += t;
                bit[k] += bt;
            }
        }
    }
    tangents_.assign(count, {});
    for (size_t i = 0; i < count; ++i) {
        Vector3 n = normals_[i];
        // Removes the part of the summed tangent that lies along the normal, leaving a direction
        // in the surface plane.
        Vector3 t = (tan[i] - n * Vector3::dot(n, tan[i])).normalized();
        // w records handedness: -1 where the UVs are mirrored, so that cross(n, t) * w points
        // along the growing V direction.
        float w = Vector3::dot(Vector3::cross(n, t), bit[i]) < 0.0f ? -1.0f : 1.0f;
        tangents_[i] = {t.x, t.y, t.z, w};
    }
    touch();
}

void Mesh::clear(bool) {
    vertices_.clear();
    normals_.clear();
    tangents_.clear();
    colors_.clear();
    for (auto& u : uvs_) u.clear();
    submeshes_.clear();
    bounds_ = Bounds();
    touch();
}

void Mesh::setTriangleData(std::vector<Vector3> vertices, std::vector<Color> colors, std::vector<Vector2> uv0,
                           std::vector<uint32_t> indices) {
    // Clearing first removes the old indices, which could otherwise make setVertices refuse a
    // shorter array.
    clear();
    setVertices(std::move(vertices));
    setColors(std::move(colors));
    setUVs(0, std::move(uv0));
    setTriangles(std::move(indices));
}

void Mesh::append(const Mesh& other) {
    uint32_t base = uint32_t(vertices_.size());
    size_t before = vertices_.size();
    // Keeps an optional array in step with the vertices when just one side has it. Appending 3
    // coloured vertices to 4 uncoloured ones gives 4 white entries, then the 3 colours. If neither
    // side has the array it stays empty.
    auto pad = [&](auto& dst, const auto& src, auto fill) {
        if (src.empty() && dst.empty()) return;
        dst.resize(before, fill);
        if (src.size() == other.vertices_.size()) dst.insert(dst.end(), src.begin(), src.end());
        else dst.resize(before + other.vertices_.size(), fill);
    };
    pad(normals_, other.normals_, Vector3());
    pad(tangents_, other.tangents_, Vector4());
    pad(colors_, other.colors_, Color::white());
    for (int c = 0; c < 4; ++c) pad(uvs_[c], other.uvs_[c], Vector4());
    vertices_.insert(vertices_.end(), other.vertices_.begin(), other.vertices_.end());
    if (submeshes_.size() < other.submeshes_.size()) submeshes_.resize(other.submeshes_.size());
    for (size_t s = 0; s < other.submeshes_.size(); ++s) {
        submeshes_[s].topology = other.submeshes_[s].topology;
        // The other mesh's indices count from its own first vertex, so they move up by the old
        // vertex count: with 4 vertices already here, index 2 becomes 6.
        for (uint32_t i : other.submeshes_[s].indices) submeshes_[s].indices.push_back(i + base);
    }
    recalculateBounds();
    touch();
}

}  // namespace engine
