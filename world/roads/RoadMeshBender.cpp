/*
 * Measures a template piece once so that RoadElement::bendOverPath can place copies of it without
 * touching the engine mesh. bendMesh fetches the geometry from the object's components and passes
 * it to analyse, which poses the vertices, finds their extent along the axis, turns them into
 * offsets, marks the two end faces and pairs their vertices. The per-vertex results share the
 * mesh's vertex order, so one index serves them all.
 */
#include "world/roads/RoadMeshBender.h"
#include "engine/core/GameObject.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"

using engine::Vector3;

void RoadMeshBender::bendMesh(Vector3 axisDir, Vector3 upDir) {
    if (analysed_) return;
    SafeMesh source;
    if (auto* f = getComponent<engine::MeshFilter>(); f && f->sharedMesh()) {
        source = SafeMesh(*f->sharedMesh());
    } else if (auto* c = getComponent<engine::MeshCollider>(); c && c->mesh()) {
        // The collider supplies only positions and one index list, so such a piece has no normals
        // or uvs.
        source.vertices = c->mesh()->positions;
        source.triangles.push_back({});
        for (std::uint32_t i : c->mesh()->indices) source.triangles.back().indexes.push_back(static_cast<std::int32_t>(i));
    }
    analyse(source, transform()->localToWorldMatrix(), axisDir, upDir);
}

void RoadMeshBender::analyse(const SafeMesh& source, const engine::Matrix4x4& pose, Vector3 axisDir, Vector3 upDir) {
    if (analysed_) return;
    // Set before the check for an empty mesh: a piece without vertices also counts as analysed and
    // stays at size 0.
    analysed_ = true;
    mesh = source;
    const Vector3 side = Vector3::cross(upDir, axisDir).normalized();
    const std::size_t n = mesh.vertices.size();
    uv = mesh.getUvChannel(0);
    uv2.clear();
    mesh.copyUvs(1, uv2);
    ns = mesh.normals;
    vs.resize(n);
    vertexConnected.assign(n, -1);
    vertexOffset.assign(n, {});
    isStart.assign(n, false);
    isEnd.assign(n, false);
    startVertices.clear();
    endVertices.clear();
    if (n == 0) return;
    float lo = INFINITY, hi = -INFINITY;
    for (std::size_t i = 0; i < n; ++i) {
        // Template meshes are authored at half height.
        const Vector3 v = mesh.vertices[i];
        vs[i] = pose.multiplyPoint3x4({v.x, v.y * 2.0f, v.z});
        const float a = Vector3::dot(vs[i], axisDir);
        lo = std::min(lo, a);
        hi = std::max(hi, a);
    }
    size = std::fabs(hi - lo);
    const float span = hi - lo;
    for (std::size_t i = 0; i < n; ++i) {
        const float a = Vector3::dot(vs[i], axisDir);
        // The last value is the fraction along the piece: with lo = -2 and hi = 3, a vertex at 0.5
        // gets 2.5 / 5 = 0.5.
        vertexOffset[i] = {Vector3::dot(vs[i], side), Vector3::dot(vs[i], upDir), span != 0.0f ? (a - lo) / span : 0.0f};
        if (std::fabs(a - hi) <= threshold) {
            isEnd[i] = true;
            endVertices.push_back(static_cast<int>(i));
        }
        if (std::fabs(a - lo) <= threshold) {
            isStart[i] = true;
            startVertices.push_back(static_cast<int>(i));
        }
    }
    auto normalOf = [&](int i) { return static_cast<std::size_t>(i) < ns.size() ? ns[std::size_t(i)] : Vector3(); };
    auto face = [&](int i) { return engine::Vector2(vertexOffset[std::size_t(i)].x, vertexOffset[std::size_t(i)].y); };
    // Vertices match when they lie within threshold of each other across and above. Where several
    // do, as at a hard edge, the one with the closest normal wins, and the first on a tie.
    auto pair = [&](const std::vector<int>& from, const std::vector<int>& to) {
        for (int a : from) {
            int choice = -1;
            for (int b : to) {
                if (engine::Vector2::distance(face(a), face(b)) > threshold) continue;
                if (choice < 0 || Vector3::dot(normalOf(a), normalOf(b)) > Vector3::dot(normalOf(a), normalOf(choice))) choice = b;
            }
            if (choice >= 0) {
                vertexConnected[std::size_t(a)] = choice;
                vertexConnected[std::size_t(choice)] = a;
            }
        }
    };
    pair(startVertices, endVertices);
    // The second pass lets end vertices choose too, and overwrites choices of the first where they
    // differ.
    pair(endVertices, startVertices);
}
