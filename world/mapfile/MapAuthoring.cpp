// Authoring mode of the loading routine: the map builder turns a loaded map into its prebuilt state
// (editor parts stripped, road meshes merged per 500 m cell, the main graphs exported).
#include <cmath>
#include <utility>

#include "core/runtime/GameUtils.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/LODGroup.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "roads/NavGraph.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"

using engine::Log;

namespace {
constexpr float roadCellSize = 500.0f;

// Dividing by the cell size and flooring sends negative coordinates down rather than towards zero:
// 750 gives 1.5 and cell 1, -100 gives -0.2 and cell -1. The 9999 added before the floor is taken
// off again afterwards, so it does not shift the cell number.
int roadCell(float v) { return static_cast<int>(std::floor(v / roadCellSize + 9999.0f)) - 9999; }

// The merged roads of one cell: the vertex arrays and, per material, its triangles.
struct RoadCell {
    // Null until the first road falls into the cell; mergeRoadMeshes tests this to create the
    // object once.
    engine::GameObject* object = nullptr;
    // The four vertex arrays grow in step, one entry each per vertex, because the triangle indices
    // address all of them.
    std::vector<engine::Vector3> vertices;
    std::vector<engine::Vector3> normals;
    std::vector<engine::Vector4> uv0;
    std::vector<engine::Vector4> uv1;
    // Kept in order of first use: an entry's position becomes both its submesh number and its slot
    // in the renderer's material list.
    std::vector<std::pair<std::shared_ptr<engine::Material>, std::vector<std::uint32_t>>> byMaterial;

    // Finds the list by material pointer, adding an empty one at first sight; null is a key like
    // any other. The reference points into byMaterial, so a later call that adds a material can
    // invalidate it.
    std::vector<std::uint32_t>& trianglesOf(const std::shared_ptr<engine::Material>& m) {
        for (auto& [material, list] : byMaterial)
            if (material == m) return list;
        byMaterial.emplace_back(m, std::vector<std::uint32_t>());
        return byMaterial.back().second;
    }
};

// Appends exactly count entries, padding a short or absent channel with default values. A mesh of
// 4 vertices without a second UV set still adds 4 entries, so the next mesh's UVs stay lined up
// with its vertices.
void appendChannel(std::vector<engine::Vector4>& out, const std::vector<engine::Vector4>& channel, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) out.push_back(i < channel.size() ? channel[i] : engine::Vector4());
}
}  // namespace

// Returns a reference to one shared hook, so assigning to the result installs it. It starts empty,
// and optimiseObjects skips the rebuild while it is.
std::function<void(WorldObject&)>& WorldMapStore::rebuildRoadLines() {
    static std::function<void(WorldObject&)> rebuild;
    return rebuild;
}

// The order matters: road lines are rebuilt while the editor components still exist, then objects
// are removed or stripped, and the merge runs last on what remains.
void WorldMapStore::optimiseObjects() {
    if (rebuildRoadLines())
        for (auto& ref : objectsValues)
            if (WorldObject* o = ref.get(); o && o->type == WorldObjectType::Road) rebuildRoadLines()(*o);
    for (auto& ref : objectsValues) {
        WorldObject* o = ref.get();
        if (!o) continue;
        if (o->removeOnFinal) GameUtils::destroySafe(engine::Ref<engine::Object>(o->gameObject()));
        else o->stripEditorComponents();
    }
    mergeRoadMeshes();
}

// Works in two passes: the first gathers the road meshes into per-cell arrays and destroys their
// sources, the second turns each cell into a mesh, a WorldObject and its record.
void WorldMapStore::mergeRoadMeshes() {
    std::map<engine::Vector2Int, RoadCell, CellOrder> cells;
    const std::size_t count = objectsValues.size();
    for (std::size_t i = 0; i < count; ++i) {
        WorldObject* road = objectsValues[i].get();
        if (!road || road->removeOnFinal || road->type != WorldObjectType::Road) continue;
        const engine::Vector3 p = road->transform()->position();
        // The road's own position picks the cell, so a road reaching over a border goes whole into
        // one cell.
        const engine::Vector2Int key(roadCell(p.x), roadCell(p.z));
        RoadCell& cell = cells[key];
        if (!cell.object) {
            cell.object = engine::GameObject::create(Log::concat("Roads ", key.x, "_", key.y));
            // The object sits at the cell's centre at height 0: cell 1 lies at 750, cell -1 at
            // -250. Vertices are stored relative to this point.
            cell.object->transform()->setPosition(
                {(float(key.x) + 0.5f) * roadCellSize, 0.0f, (float(key.y) + 0.5f) * roadCellSize});
            cell.object->addComponent<engine::MeshFilter>();
            cell.object->addComponent<engine::MeshRenderer>();
        }
        engine::Transform* into = cell.object->transform();
        for (engine::MeshFilter* f : road->gameObject()->getComponentsInChildren<engine::MeshFilter>(true)) {
            std::shared_ptr<engine::Mesh> mesh = f->sharedMesh();
            if (!mesh) continue;
            auto* renderer = f->getComponent<engine::MeshRenderer>();
            // A filter nothing draws (the GPS map's strip) stays out of the drawn road.
            if (!renderer) continue;
            // Must be read before this mesh's vertices are appended: with 120 already in the cell,
            // the mesh's index 3 becomes 123.
            const auto c = static_cast<std::uint32_t>(cell.vertices.size());
            engine::Transform* from = f->transform();
            for (engine::Vector3 v : mesh->vertices()) cell.vertices.push_back(into->inverseTransformPoint(from->transformPoint(v)));
            for (std::size_t k = 0; k < mesh->vertices().size(); ++k) {
                // A vertex without a normal gets the up vector, in the mesh's local frame, so it
                // is turned with the mesh like the others.
                engine::Vector3 n = k < mesh->normals().size() ? mesh->normals()[k] : engine::Vector3::up();
                cell.normals.push_back(into->inverseTransformDirection(from->transformDirection(n)));
            }
            appendChannel(cell.uv0, mesh->uvs(0), mesh->vertices().size());
            appendChannel(cell.uv1, mesh->uvs(1), mesh->vertices().size());
            for (int s = 0; s < mesh->subMeshCount(); ++s) {
                std::shared_ptr<engine::Material> m;
                // A submesh beyond the material list keeps a null material, and its triangles
                // gather under that key.
                if (renderer && s < int(renderer->sharedMaterials().size())) m = renderer->sharedMaterials()[std::size_t(s)];
                std::vector<std::uint32_t>& list = cell.trianglesOf(m);
                for (std::uint32_t index : mesh->triangles(s)) list.push_back(index + c);
            }
        }
        // Covers the filters skipped above too, so the objects of undrawn strips go as well.
        for (engine::MeshFilter* f : road->gameObject()->getComponentsInChildren<engine::MeshFilter>(true))
            GameUtils::destroySafe(engine::Ref<engine::Object>(f->gameObject()));
        if (auto* lod = road->gameObject()->getComponentInChildren<engine::LODGroup>(true))
            GameUtils::destroySafe(engine::Ref<engine::Object>(lod));
    }
    for (auto& [key, cell] : cells) {
        auto mesh = engine::Mesh::create(Log::concat("Roads ", key.x, "_", key.y));
        mesh->setVertices(std::move(cell.vertices));
        mesh->setNormals(std::move(cell.normals));
        mesh->setUVs(0, std::move(cell.uv0));
        mesh->setUVs(1, std::move(cell.uv1));
        // The count is set first, since the loop below fills submeshes by number.
        mesh->setSubMeshCount(static_cast<int>(cell.byMaterial.size()));
        std::vector<std::shared_ptr<engine::Material>> materials;
        for (std::size_t s = 0; s < cell.byMaterial.size(); ++s) {
            mesh->setTriangles(std::move(cell.byMaterial[s].second), static_cast<int>(s), false);
            materials.push_back(cell.byMaterial[s].first);
        }
        // Needed before the record and the LOD group below, which depend on the finished extent.
        mesh->recalculateBounds();
        cell.object->getComponent<engine::MeshFilter>()->setSharedMesh(mesh);
        auto* renderer = cell.object->getComponent<engine::MeshRenderer>();
        renderer->setSharedMaterials(std::move(materials));
        // Stands in for the road-piece section until world sections exist: an id and a record, so the
        // prebuilt map streams the merged roads like any other object.
        auto* holder = cell.object->addComponent<WorldObject>();
        // The same new id goes into the holder, objectsKeys and the record, which ties the three
        // together.
        holder->id = GameUtils::newUid();
        holder->storeTransform();
        holder->setLoaded(true);
        objectsValues.emplace_back(holder);
        objectsKeys.push_back(holder->id);
        EditorPreObject record;
        record.id = holder->id;
        record.pos = engine::Vector3D(cell.object->transform()->position());
        // The mesh's bounds are relative to the cell centre; the record needs them in the map
        // frame.
        record.bounds = mesh->bounds().transformed(cell.object->transform()->localToWorldMatrix());
        preobjectValues.push_back(record);
        trackInstance(holder);
        auto* lod = cell.object->addComponent<engine::LODGroup>();
        lod->setLODs({engine::LOD(0.1f, {engine::Ref<engine::Renderer>(renderer)})});
        lod->recalculateBounds();
    }
}

// Does nothing unless both graphs exist. Otherwise it loads the cells under every record, saves
// both graphs, and empties the instance pool.
void WorldMapStore::exportGraphs() {
    NavGraph* gps = NavGraph::graphOfKind(NavGraphKind::GPS);
    NavGraph* road = NavGraph::graphOfKind(NavGraphKind::Road);
    if (!gps || !road) {
        Log::error("The graph export needs the main GPS and road graphs; none exported");
        return;
    }
    // Only cells holding a record's position are requested, and this must finish before saveGraph
    // for their content to be in the graphs.
    for (const auto& [id, record] : preObjects) {
        const engine::Vector3 p = record->pos.toVector3();
        gps->ensureBlockLoaded(gps->cellOf(p));
        road->ensureBlockLoaded(road->cellOf(p));
    }
    gps->fileSrc = "GPS";
    road->fileSrc = "Road";
    gps->saveGraph();
    road->saveGraph();
    gps->loadFromObjects = false;
    road->loadFromObjects = false;
    // Meshes stay readable here (the renderer keeps its own copy of what it uploads).
    std::lock_guard<std::mutex> guard(poolLock_);
    // Entries may be null. The pool is cleared under the same lock, so no other holder of the lock
    // finds entries for destroyed objects.
    for (auto& [uid, pooled] : instancePool_)
        if (pooled) GameUtils::destroySafe(engine::Ref<engine::Object>(pooled->gameObject()));
    instancePool_.clear();
}
