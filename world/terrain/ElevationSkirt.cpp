/*
 * Builds a mesh that continues a source mesh outwards past its open edges, and shows it on a
 * separate object under the terrain manager. buildSkirt works out directions in world space, turns
 * them back into local space for the vertices and records the world box the skirt reaches. The
 * editor calls build the skirt on first use, so they can come in either order. The object is
 * reused by later builds and follows this component when it is enabled, disabled or destroyed.
 */
#include "world/terrain/ElevationSkirt.h"

#include <vector>

#include "core/runtime/GameUtils.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "world/terrain/TerrainManager.h"

using namespace engine;

// The empty box has negative extents, which buildSkirt tests to recognise the first point.
ElevationSkirt::ElevationSkirt() : bounds(TerrainManager::emptyBox()), lastBounds(TerrainManager::emptyBox()) {}

// A copy builds its own skirt object.
ElevationSkirt::ElevationSkirt(const ElevationSkirt& o)
    : Cloneable<ElevationSkirt>(o), width(o.width), hardness(o.hardness), type(o.type),
      bounds(TerrainManager::emptyBox()), lastBounds(TerrainManager::emptyBox()) {}

void ElevationSkirt::awake() {
    // The source mesh is only input for the skirt and is not drawn itself.
    if (auto* r = getComponent<MeshRenderer>()) r->setEnabled(false);
}

void ElevationSkirt::onEnable() {
    if (GameObject* s = skirt_.get()) s->setActive(true);
}

void ElevationSkirt::onDisable() {
    if (GameObject* s = skirt_.get()) s->setActive(false);
}

void ElevationSkirt::onDestroy() {
    if (GameObject* s = skirt_.get()) destroy(s);
    if (removed_ && TerrainManager::instance) TerrainManager::instance->refreshSkirt(this);
}

void ElevationSkirt::buildSkirt() {
    TerrainManager* manager = TerrainManager::instance;
    if (!manager) return;
    // Made once; later builds only replace its pose and mesh.
    if (!skirt_) {
        GameObject* s = GameObject::create("BakeMesh");
        s->transform()->setParent(manager->transform(), true);
        s->setLayer(LayerMask::nameToLayer("Elevation"));
        s->addComponent<MeshFilter>();
        s->addComponent<MeshRenderer>();
        s->setActive(gameObject()->activeInHierarchy());
        skirt_ = s;
    }
    GameObject* s = skirt_.get();
    // The skirt hangs under the manager and not under this object, so the pose has to be copied on
    // each build.
    s->transform()->setPosition(transform()->position());
    s->transform()->setRotation(transform()->rotation());
    s->transform()->setLocalScale(Vector3::one());

    // The old box is saved before it is emptied, so both the former and the new area are known
    // after a build. Without a source mesh the new box stays empty.
    lastBounds = bounds;
    bounds = TerrainManager::emptyBox();
    auto* source = getComponent<MeshFilter>();
    const Mesh* mesh = source ? source->sharedMesh().get() : nullptr;
    if (!mesh) return;
    const float W = maxWidth;
    const std::vector<Vector3>& S = mesh->vertices();
    std::vector<int> tris;
    for (std::uint32_t i : mesh->triangles(0)) tris.push_back(static_cast<int>(i));
    const Matrix4x4 toWorld = transform()->localToWorldMatrix();
    const Matrix4x4 toLocal = transform()->worldToLocalMatrix();
    // Transforms a direction, without translation: offsets are measured in world units, while the
    // vertices are written in local space.
    auto inv = [&](Vector3 d) { return toLocal.multiplyVector(d); };
    std::vector<Vector3> P(S.size());
    for (std::size_t i = 0; i < S.size(); ++i) P[i] = toWorld.multiplyPoint3x4(S[i]);

    GameUtils::EdgeMap edges = GameUtils::buildEdgeMap(P, tris);
    std::vector<std::vector<int>> neighbours = GameUtils::buildVertexNeighbours(P, tris);
    // Orders the pair so that an edge has one key whichever way it is walked: (7, 3) and (3, 7)
    // both give (3, 7).
    auto key = [](int a, int b) { return a < b ? Vector2Int(a, b) : Vector2Int(b, a); };
    // An inner edge is written by each of its triangles and the last one wins. That does no harm,
    // because only boundary edges are read back.
    std::unordered_map<Vector2Int, Vector3> edgeNormal;
    for (std::size_t t = 0; t + 2 < tris.size(); t += 3) {
        int a = tris[t], b = tris[t + 1], c = tris[t + 2];
        edgeNormal[key(a, b)] = GameUtils::edgeNormalToward(P[size_t(c)], P[size_t(a)], P[size_t(b)]).normalized();
        edgeNormal[key(b, c)] = GameUtils::edgeNormalToward(P[size_t(a)], P[size_t(b)], P[size_t(c)]).normalized();
        edgeNormal[key(c, a)] = GameUtils::edgeNormalToward(P[size_t(b)], P[size_t(c)], P[size_t(a)]).normalized();
    }
    auto open = [&](int a, int b) { return GameUtils::isBoundaryEdge(edges, a, b); };
    // D is the outward unit direction of each vertex: the normals of its boundary edges point
    // towards the triangle, so their sum is negated. A vertex without a boundary edge gets zero
    // and stays where it is.
    std::vector<Vector3> D(S.size());
    for (std::size_t g = 0; g < S.size(); ++g) {
        Vector3 sum;
        bool any = false;
        for (int l : neighbours[g])
            if (open(int(g), l)) {
                sum += edgeNormal[key(int(g), l)];
                any = true;
            }
        D[g] = any ? -sum.normalized() : Vector3();
    }

    std::vector<Vector3> v, n;
    std::vector<Vector2> uv0, uv1;
    std::vector<std::uint32_t> idx;
    for (std::size_t i = 0; i < S.size(); ++i) {
        // Rim vertices are drawn in by one world unit, where the first band begins. The order of S
        // is kept, so the source triangles can be used with their indices unchanged.
        v.push_back(S[i] - inv(D[i]));
        // Zeros keep the normal and UV arrays as long as the vertex array.
        n.push_back({});
        uv0.push_back({});
        uv1.push_back({});
    }
    for (int t : tris) idx.push_back(static_cast<std::uint32_t>(t));
    auto grow = [&](Vector3 p) {
        // Starts the box at the first point; encapsulating into the empty box would begin from its
        // negative extents.
        if (bounds.extents.x < 0.0f) bounds = Bounds(p, Vector3());
        else bounds.encapsulate(p);
    };
    for (std::size_t g = 0; g < S.size(); ++g)
        for (int l : neighbours[g]) {
            if (!open(int(g), l)) continue;
            const Vector3 nrm = edgeNormal[key(int(g), l)];
            // All four corners carry both ends of the edge in local x and z, so the values stay
            // constant across the quad and a shader can know the whole edge at each pixel.
            const Vector2 a(S[g].x, S[g].z), b(S[size_t(l)].x, S[size_t(l)].z);
            auto quad = [&](Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3) {
                // Read before the corners are added, so it is the index of p0. With c = 8 the
                // triangles are 9, 8, 11 and 8, 10, 11.
                std::uint32_t c = static_cast<std::uint32_t>(v.size());
                for (Vector3 p : {p0, p1, p2, p3}) {
                    v.push_back(p);
                    n.push_back(nrm);
                    uv0.push_back(a);
                    uv1.push_back(b);
                }
                idx.insert(idx.end(), {c + 1, c, c + 3, c, c + 2, c + 3});
            };
            const Vector3 Sg = S[g], Sl = S[size_t(l)];
            // Two bands leave each boundary edge: with maxWidth 10 this one runs from 1 inside to
            // 5 outside, and the next from 5 to 10.
            quad(Sg + inv(D[g] * W * 0.5f), Sg - inv(D[g]), Sl + inv(D[size_t(l)] * W * 0.5f), Sl - inv(D[size_t(l)]));
            // Only the outermost points are added, in world space, unlike the mesh vertices.
            grow(P[g] + D[g] * W);
            quad(Sg + inv(D[g] * W), Sg + inv(D[g] * W * 0.5f), Sl + inv(D[size_t(l)] * W), Sl + inv(D[size_t(l)] * W * 0.5f));
            grow(P[size_t(l)] + D[size_t(l)] * W);
        }
    auto out = Mesh::create("Skirt");
    out->setVertices(std::move(v));
    out->setTriangles(std::move(idx));
    out->setNormals(std::move(n));
    out->setUVs(0, std::move(uv0));
    out->setUVs(1, std::move(uv1));
    s->getComponent<MeshFilter>()->setMesh(out);
}

void ElevationSkirt::applyEditorMaterial(int /*heightmapResolution*/, float terrainHeight) {
    if (!EditorSelection::editorRunning()) return;
    if (!skirt_) buildSkirt();
    GameObject* s = skirt_.get();
    // Still null when there is no terrain manager to build under.
    if (!s) return;
    auto mat = Material::create("Custom/EditorBuildTerrain");
    mat->setVector("_Offset", {transform()->position().y, terrainHeight, 0.0f, 0.0f});
    mat->setFloat("_Width", width);
    mat->setFloat("_Hardness", hardness);
    s->getComponent<MeshRenderer>()->setSharedMaterial(mat);
}

void ElevationSkirt::setShown(bool shown, bool notify) {
    if (!EditorSelection::editorRunning()) return;
    if (!skirt_) buildSkirt();
    GameObject* s = skirt_.get();
    // No change means no refresh of the terrain either.
    if (!s || s->activeSelf() == shown) return;
    s->setActive(shown);
    if (notify && TerrainManager::instance) TerrainManager::instance->refreshSkirt(this);
}
