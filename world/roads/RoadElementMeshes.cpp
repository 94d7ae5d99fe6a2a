// Road element meshes bent along the path, and the road lines laid along it.
#include <algorithm>
#include <cmath>

#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorSelection.h"
#include "core/runtime/MapOrigin.h"
#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/math/Mathf.h"
#include "engine/physics/MeshCollider.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "world/roads/RoadElement.h"
#include "world/roads/RoadMeshBender.h"
#include "world/terrain/ElevationSkirt.h"
#include "world/terrain/TerrainManager.h"

using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

namespace {
// Work for the frame thread runs only while the element lives and has not been rebuilt since.
struct PostedFor {
    engine::Ref<RoadElement> road;
    std::uint64_t generation;
    RoadElement* current() const {
        RoadElement* r = road.get();
        return r && r->generation() == generation ? r : nullptr;
    }
};

// Grows the box to hold p. A negative extents.x marks a box that holds nothing yet; it is replaced
// by a zero-size box at p, because growing it would start from its placeholder centre.
void encapsulate(engine::Bounds& b, Vector3 p) {
    if (b.extents.x < 0.0f) b = engine::Bounds(p, Vector3());
    else b.encapsulate(p);
}
}  // namespace

// Bends each slot's mesh right here, on the calling thread, then delivers it by one of two routes:
// a slot with a block mesh set gets it at once (mode 1), the others through a posted action that
// writes the engine mesh. Mode 0 leaves out the slots that have a set.
void RoadElement::buildMeshes(int mode) {
    const std::size_t slots = std::min(meshes.size(), templateMeshes.size());
    // Raised on every call, whatever the mode, so an action posted by an earlier call finds
    // another number in PostedFor::current and does nothing.
    const std::uint64_t gen = ++generation_;
    for (std::size_t i = 0; i < slots; ++i) {
        const RoadMeshBender* bender = templateMeshes[i];
        const bool hasSet = i < mgs.size() && mgs[i];
        if (!bender || (mode == 0 && hasSet) || (mode == 1 && !hasSet)) continue;
        const SafeTransform slot = i < ts.size() ? ts[i] : SafeTransform();
        SafeMesh mesh = buildSlotMesh(slot, *bender, !hasPrevious, !hasNext, alignUp);
        if (mode == 1) {
            if (BlockMeshSet* set = mgs[i].get()) set->setMeshFor(mesh, i < rmfs.size() ? rmfs[i].get() : nullptr);
            continue;
        }
        PostedFor target{this, gen};
        MainThreadDispatcher::postAction(
            [target, i, mesh = std::move(mesh)] {
                RoadElement* road = target.current();
                if (!road) return;
                // The action carries the slot's index, not its mesh filter, and checks it against
                // the element's array as it stands when the action runs.
                if (engine::MeshFilter* f = i < road->rmfs.size() ? road->rmfs[i].get() : nullptr) {
                    auto m = engine::Mesh::create("Road");
                    mesh.applyTo(*m);
                    f->setMesh(m);
                    // A skirt's outline arrives here, after the rebuild that asked for the refresh:
                    // the skirt is built again from the bent outline it has now.
                    if (auto* skirt = f->getComponent<ElevationSkirt>(); skirt && EditorSelection::editorRunning())
                        if (TerrainManager* terrain = TerrainManager::instance) terrain->refreshSkirt(skirt);
                }
                // The collider takes one index list, so the submeshes are joined. Their indices
                // all count from the start of the same vertex array and need no shift.
                if (engine::MeshCollider* c = i < road->rmcs.size() ? road->rmcs[i].get() : nullptr) {
                    std::vector<std::uint32_t> indices;
                    for (const SafeMeshTriangles& t : mesh.triangles)
                        for (std::int32_t x : t.indexes) indices.push_back(static_cast<std::uint32_t>(x));
                    c->setMesh(mesh.vertices, std::move(indices));
                }
            },
            true, 100);
    }
    if (mode == 0) {
        // The group's bounds depend on the meshes that the slot actions set, so this action is
        // posted after them.
        PostedFor target{this, gen};
        MainThreadDispatcher::postAction(
            [target] {
                if (RoadElement* road = target.current())
                    if (engine::LODGroup* group = road->l.get()) group->recalculateBounds();
            },
            true, 100);
    }
}

// Gathers the bent arrays, which are already in the slot's space, into one mesh. With no path
// points, or nothing bent, it has no vertices but still one empty triangle list per submesh, and
// at least one; posted, it replaces the slot's former mesh.
SafeMesh RoadElement::buildSlotMesh(const SafeTransform& slot, const RoadMeshBender& bender, bool startCap, bool endCap,
                                    bool level) const {
    SafeMesh mesh;
    std::vector<Vector3> vertices, normals;
    std::vector<Vector2> uvs;
    std::vector<Vector4> uv2s;
    std::vector<std::vector<int>> triangles(std::size_t(std::max(1, bender.mesh.subMeshCount())));
    if (!pathPoints.empty())
        bendOverPath(mesh, vertices, uvs, uv2s, normals, triangles, bender, startCap ? bender.start.get() : nullptr,
                     endCap ? bender.end.get() : nullptr, slot, level);
    for (Vector3 v : vertices) encapsulate(mesh.bounds, v);
    mesh.vertices = std::move(vertices);
    mesh.normals = std::move(normals);
    if (!uvs.empty()) mesh.setUvChannel(0, uvs);
    if (!uv2s.empty()) mesh.uvs[1].uv = std::move(uv2s);
    for (auto& list : triangles) {
        // Turns each triangle's winding round, (0, 1, 2) becoming (2, 1, 0). The bender measures x
        // along cross(up, axis) while the path's side is the opposite, -cross(up, forward), so
        // bending mirrors the piece and would otherwise turn its faces inside out.
        for (std::size_t t = 0; t + 2 < list.size(); t += 3) std::swap(list[t], list[t + 2]);
        mesh.triangles.push_back({std::vector<std::int32_t>(list.begin(), list.end())});
    }
    return mesh;
}

// Walks the path one piece at a time. Each piece spans two cross-sections, A behind and B ahead,
// and every vertex is placed between them by its analysed offset: x across, y above, z from 0 at A
// to 1 at B. The benders must have been analysed before, as an unanalysed one has size 0.
void RoadElement::bendOverPath(SafeMesh&, std::vector<Vector3>& vertices, std::vector<Vector2>& uvs, std::vector<Vector4>& uv2s,
                               std::vector<Vector3>& normals, std::vector<std::vector<int>>& triangles,
                               const RoadMeshBender& M, const RoadMeshBender* S, const RoadMeshBender* E,
                               const SafeTransform& T, bool level) const {
    const float capS = S ? S->size : 0.0f, capE = E ? E->size : 0.0f;
    const float r = pathLength(pathPoints) - capS - capE;
    // Caps that use up the whole path leave no room: a path of 3 with two caps of 2 gives r = -1,
    // and nothing is laid, not even the caps.
    if (r <= 0.0f || M.size <= 0.0f) return;
    // A whole number of copies is stretched or squeezed to fill the length exactly. A path of 25
    // with two caps of 1 leaves 23; at a piece size of 5 that is 4.6, so 5 copies of 4.6 each.
    const int count = std::max(1, engine::Mathf::roundToInt(r / M.size));
    const float step = r / float(count);
    GameUtils::PathWalk walk;
    GameUtils::beginPathWalk(pathPoints, pathTangents, pathSides, walk);
    walk.forward = pathTangents.front();
    Vector3 A = walk.position, fA = walk.forward, sA = walk.right;
    // Segment 0 is the start cap, 1 to count are the copies of M, and count + 1 is the end cap; a
    // cap that is absent is left out of the range.
    const int first = S ? 0 : 1, last = E ? count + 1 : count;
    int previousBase = -1;
    for (int segment = first; segment <= last; ++segment) {
        const bool isStartCap = segment == 0, isEndCap = segment == count + 1;
        const RoadMeshBender& piece = isStartCap ? *S : isEndCap ? *E : M;
        GameUtils::walkPolyline(pathPoints, pathTangents, pathSides, walk, isStartCap ? capS : isEndCap ? capE : step);
        const Vector3 B = walk.position, fB = walk.forward, sB = walk.right;
        const int base = static_cast<int>(vertices.size());
        const float d = Vector3::distance(A, B);
        // Control points a third of the chord in from each end, along the tangents, make the curve
        // leave A and reach B in the path's direction. On a straight stretch this also keeps o.z
        // nearly proportional to distance.
        const Vector3 C1 = A + fA.normalized() * d * 0.33f, C2 = B - fB.normalized() * d * 0.33f;
        const bool welds = &piece == &M && M.merge;
        for (std::size_t j = 0; j < piece.vertexOffset.size(); ++j) {
            const Vector3 o = piece.vertexOffset[j];
            const Vector3 n = j < piece.ns.size() ? piece.ns[j] : Vector3();
            Vector3 position, normal;
            float widthScale = 1.0f;
            if (level) {
                // A level piece lies flat at the mean height of its two ends and runs straight
                // between them: ends at 10 and 12 put the whole piece at 11.
                const float h = (A.y + B.y) * 0.5f;
                const Vector3 a(A.x, h, A.z), b(B.x, h, B.z);
                const Vector3 dir = (b - a).normalized();
                const Vector3 across = -Vector3::cross(Vector3::up(), dir).normalized();
                position = Vector3::lerp(a, b, o.z) + across * o.x + Vector3::up() * o.y;
                normal = (across * n.x + Vector3::up() * n.z + dir * n.y).normalized();
            } else {
                // The side is not normalized, so a side vector longer than 1 widens the road, and
                // its length also scales uv.x where the piece asks for that. The up vector is
                // normalized, so heights keep their size.
                const Vector3 s = Vector3::slerp(sA, sB, o.z);
                const Vector3 f = Vector3::slerp(fA, fB, o.z).normalized();
                const Vector3 u = Vector3::cross(s, f).normalized();
                position = GameUtils::bezierPoint(A, C1, C2, B, o.z) + s * o.x + u * o.y;
                normal = (s * n.x + u * n.z + f * n.y).normalized();
                widthScale = s.magnitude();
            }
            const int partner = j < piece.vertexConnected.size() ? piece.vertexConnected[j] : -1;
            // A start vertex of the second or a later copy takes the exact position of its partner
            // on the previous copy's end face, which closes the seam. Segment 1 is excluded
            // because what precedes it is a cap or nothing, and partner numbers count only within
            // M.
            if (welds && segment >= 2 && piece.isStart[j] && partner >= 0 && previousBase >= 0)
                vertices.push_back(vertices[std::size_t(previousBase + partner)]);
            else
                vertices.push_back(T.inverseTransformPoint(position));
            Vector2 uv = j < piece.uv.size() ? piece.uv[j] : Vector2();
            if (piece.uv_uniformScale) uv.x *= widthScale;
            uvs.push_back(uv);
            if (!piece.uv2.empty()) uv2s.push_back(j < piece.uv2.size() ? piece.uv2[j] : Vector4());
            normals.push_back(T.inverseTransformVector(normal).normalized());
        }
        const int after = static_cast<int>(vertices.size());
        // The lists were sized by the main piece, so submeshes that a cap has beyond that number
        // are not laid.
        for (int k = 0; k < piece.mesh.subMeshCount() && k < static_cast<int>(triangles.size()); ++k)
            for (std::int32_t x : piece.mesh.triangles[std::size_t(k)].indexes) {
                const int partner = x >= 0 && std::size_t(x) < piece.vertexConnected.size() ? piece.vertexConnected[std::size_t(x)] : -1;
                // Triangles at the end face are pointed at the next copy's start vertices, which
                // will begin at index after, so both sides share vertices and normals. With 8
                // vertices per copy and base 8, end vertex 5 paired with 1 becomes 17, not 13. The
                // last copy has no successor and keeps its own.
                if (welds && segment < count && piece.isEnd[std::size_t(x)] && partner >= 0)
                    triangles[std::size_t(k)].push_back(after + partner);
                else
                    triangles[std::size_t(k)].push_back(x + base);
            }
        previousBase = base;
        A = B;
        fA = fB;
        sA = sB;
    }
}

// Samples the path at even steps, shifted by the line's offset, and stores the result in L's
// space. On a path without length the line keeps the geometry it had.
void RoadElement::placeLine(std::size_t index, const SafeTransform& L, const RoadLine& P, bool noPost) {
    const float length = pathLength(pathPoints);
    if (length <= 0.0f || index >= lines.size() || !lines[index]) return;
    const float stepLength = P.getSize();
    // The step is fitted to the path: length 27 with size 5 gives 5 steps of 5.4 and so 6 points,
    // both ends included. A size of 0 or less gives a single step.
    const int count = std::max(1, stepLength > 0.0f ? engine::Mathf::roundToInt(length / stepLength) : 1);
    const float step = length / float(count);
    const Vector3 o = index < los.size() ? los[index] : Vector3();
    GameUtils::PathWalk walk;
    GameUtils::beginPathWalk(pathPoints, pathTangents, pathSides, walk);
    walk.forward = pathTangents.front();
    std::vector<Vector3> points, forwards, sides;
    for (int i = 0; i <= count; ++i) {
        if (i > 0) GameUtils::walkPolyline(pathPoints, pathTangents, pathSides, walk, step);
        const Vector3 p = walk.position + walk.right * o.x + Vector3::up() * o.y + walk.forward * o.z;
        points.push_back(L.inverseTransformPoint(p));
        forwards.push_back(L.inverseTransformVector(walk.forward));
        sides.push_back(L.inverseTransformVector(walk.right));
    }
    if (P.invert) {
        std::reverse(points.begin(), points.end());
        std::reverse(forwards.begin(), forwards.end());
        std::reverse(sides.begin(), sides.end());
        // With the order reversed, the forwards must be negated to point along the line again, and
        // the sides with them, so that each side stays on the same hand of its forward.
        for (Vector3& f : forwards) f = -f;
        for (Vector3& s : sides) s = -s;
    }
    // Starts as an empty box, so the first point replaces it. The points are turned back out of
    // L's space, which leaves the box in the path's space.
    engine::Bounds box(Vector3(), Vector3(-INFINITY, -INFINITY, -INFINITY));
    for (Vector3 p : points) encapsulate(box, L.transformPoint(p));
    RoadLine* line = lines[index].get();
    line->setGeometry(std::move(points), std::move(sides), std::move(forwards), box);
    // Taken even with noPost, so a rebuild posted for an older layout drops out; the caller then
    // has to see to the rebuild itself.
    const std::uint64_t layout = line->nextLayout();
    if (noPost) return;
    engine::Ref<RoadLine> target(line);
    MainThreadDispatcher::postAction(
        [target, layout] {
            // Gone, or laid out again since: that layout posted its own rebuild.
            RoadLine* l = target.get();
            if (l && l->isLayout(layout)) l->rebuild();
        },
        true, 100);
}

// Mode 0 lays the lines that are not links and posts their rebuilds. Other modes lay only the
// links of the given kind, and mode 1 does so without posting.
void RoadElement::rebuildLines(int mode, NavGraphKind kind) {
    const std::size_t n = std::min(lines.size(), templateLines.size());
    for (std::size_t i = 0; i < n; ++i) {
        const RoadLine* tpl = templateLines[i];
        RoadLine* line = lines[i].get();
        if (!tpl || !line || i >= lts.size()) continue;
        auto* link = dynamic_cast<RoadLinkInfo*>(line);
        if (mode == 0 ? link != nullptr : (!link || link->type != kind)) continue;
        placeLine(i, lts[i], *tpl, mode == 1);
    }
}
