/*
 * Builds the GPS map as a grid of square blocks, each merging the meshes and text labels of the
 * objects inside it. Pool tasks walk the object positions, create the blocks and ask the store to
 * load their records. A block counts down its pending records and, when the last one is reported,
 * posts its build to the main thread, where the scene objects are made and the map's bounds grow.
 * Vertices, labels, pending records, the block table and the bounds each have a lock of their own.
 */
#include "world/gps/GpsMapBlocks.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/threading/ThreadPool.h"
#include "roads/NavGraph.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/SafeMesh.h"

using engine::Vector3;

// ---- block ----

GpsMapBlock::GpsMapBlock(Vector3 centre, std::vector<RecordPtr> pending, std::weak_ptr<GpsMapBlocks> owner)
    : blockFrame(SafeTransform::fromPosition(centre)), pending_(std::move(pending)), owner_(std::move(owner)) {}

// Merges one mesh into the block: the bounds grow in world space, while the vertices are stored
// relative to blockFrame, where the block's object will stand.
void GpsMapBlock::addMesh(const SafeMesh& mesh, const SafeTransform& t) {
    std::lock_guard<std::mutex> guard(vertexLock_);
    // The mesh counts its vertices from 0, so its indices are shifted by those already stored:
    // after 100 vertices, triangle 0, 1, 2 becomes 100, 101, 102. The lock is held to the end, or
    // another mesh could slip in and make the shift wrong.
    const auto base = static_cast<std::int32_t>(vertices_.size());
    for (Vector3 v : mesh.vertices) {
        const Vector3 w = t.transformPoint(v);
        // The first vertex sets the bounds, since growing a default box would keep that box's own
        // position inside.
        if (!hasBounds_) {
            bounds_ = engine::Bounds(w, Vector3());
            hasBounds_ = true;
        } else {
            bounds_.encapsulate(w);
        }
        vertices_.push_back(blockFrame.inverseTransformPoint(w));
    }
    if (mesh.triangles.empty()) return;
    // Only the first submesh belongs to the map; an index that names no vertex of this mesh is left
    // out with its triangle, so the merged mesh never points past its vertices.
    const auto& tri = mesh.triangles.front().indexes;
    const auto n = static_cast<std::int32_t>(mesh.vertices.size());
    // The condition i + 2 < size also drops an incomplete triangle at the end of the list.
    for (std::size_t i = 0; i + 2 < tri.size(); i += 3) {
        if (tri[i] < 0 || tri[i] >= n || tri[i + 1] < 0 || tri[i + 1] >= n || tri[i + 2] < 0 || tri[i + 2] >= n) continue;
        indices_.push_back(tri[i] + base);
        indices_.push_back(tri[i + 1] + base);
        indices_.push_back(tri[i + 2] + base);
    }
}

void GpsMapBlock::addTextLabel(const GPSTextInfo& label, const SafeTransform& t) {
    // The pose is converted on a copy before the lock is taken, as only the push touches shared
    // data. The label's scale is kept as it is.
    GPSTextInfo copy = label;
    copy.pos = blockFrame.inverseTransformPoint(t.transformPoint(label.pos));
    copy.rot = blockFrame.rotation.inverse() * t.rotation;
    std::lock_guard<std::mutex> guard(labelLock_);
    labels_.push_back(std::move(copy));
}

void GpsMapBlock::markObjectLoaded(const RecordPtr& record) {
    bool done = false;
    {
        std::lock_guard<std::mutex> guard(pendingLock_);
        auto it = std::find(pending_.begin(), pending_.end(), record);
        // A record that is not waiting, such as one reported a second time, ends here and cannot
        // trigger another build.
        if (it == pending_.end()) return;
        pending_.erase(it);
        done = pending_.empty();
    }
    // The outcome is decided under the lock, so only the call that removes the last record
    // requests the build, and the request itself runs unlocked.
    if (done) requestBuild();
}

void GpsMapBlock::requestBuild() {
    // Weak pointers let a queued build lapse if the map or the block is gone when the main thread
    // reaches it.
    std::weak_ptr<GpsMapBlocks> owner = owner_;
    std::weak_ptr<GpsMapBlock> self = weak_from_this();
    MainThreadDispatcher::postAction([owner, self] {
        auto blocks = owner.lock();
        auto block = self.lock();
        if (blocks && block) blocks->build(block);
    }, true, 100);
}

std::size_t GpsMapBlock::pendingCount() const {
    std::lock_guard<std::mutex> guard(pendingLock_);
    return pending_.size();
}
std::size_t GpsMapBlock::vertexCount() const {
    std::lock_guard<std::mutex> guard(vertexLock_);
    return vertices_.size();
}
std::size_t GpsMapBlock::labelCount() const {
    std::lock_guard<std::mutex> guard(labelLock_);
    return labels_.size();
}
bool GpsMapBlock::isBuilt() const { return built_.load(); }
engine::Bounds GpsMapBlock::blockBounds() const {
    std::lock_guard<std::mutex> guard(vertexLock_);
    return bounds_;
}

// Can run again for the same block: the object is kept, while its children and mesh are replaced.
// The result tells build() whether the block covers any ground in x and z.
bool GpsMapBlock::buildBlockMesh(engine::Transform* root, const std::shared_ptr<engine::Material>& material) {
    const int gpsLayer = engine::LayerMask::nameToLayer("GPS");
    const int mapLayer = engine::LayerMask::nameToLayer("Map");
    engine::GameObject* g = object_.get();
    if (!g) {
        g = engine::GameObject::create("GPSBlock", root);
        g->setLayer(gpsLayer);
        g->transform()->setLocalPosition(blockFrame.position);
        g->addComponent<engine::MeshFilter>();
        g->addComponent<engine::MeshRenderer>()->setSharedMaterial(material);
        object_ = g;
    }
    // What an earlier build made (labels and the map copy) goes first.
    const std::vector<engine::Transform*> old = g->transform()->children();
    // Destroyed at once, because g is cloned with its children below and an earlier map copy would
    // end up inside the new one.
    for (engine::Transform* child : old) engine::destroyImmediate(child->gameObject());
    {
        std::lock_guard<std::mutex> guard(labelLock_);
        for (const GPSTextInfo& label : labels_) {
            engine::GameObject* text = engine::GameObject::create("Text", g->transform());
            text->setLayer(gpsLayer);
            text->transform()->setLocalPosition(label.pos);
            text->transform()->setLocalRotation(label.rot);
            text->transform()->setLocalScale(label.scale);
            label.applyTo(*text->addComponent<engine::TextMesh>());
        }
    }
    bool extent = false;
    engine::Bounds b;
    {
        std::lock_guard<std::mutex> guard(vertexLock_);
        auto mesh = std::make_shared<engine::Mesh>();
        mesh->setVertices(vertices_);
        mesh->setTriangles(indices_, 0);
        mesh->recalculateBounds();
        g->getComponent<engine::MeshFilter>()->setSharedMesh(mesh);
        // A block whose roads lie at one height is still a piece of the map.
        extent = hasBounds_ && bounds_.size().x > 0.0f && bounds_.size().z > 0.0f;
        b = bounds_;
    }
    // Cloned last, when mesh and labels are in place, so the map copy has both. Its local pose is
    // then cleared, since g already stands at the block's centre and the offset would otherwise
    // count twice.
    engine::GameObject* copy = engine::instantiate(g, g->transform());
    copy->transform()->setLocalPosition(Vector3());
    copy->transform()->setLocalRotation(engine::Quaternion::identity());
    copy->setLayerRecursively(mapLayer);
    built_ = true;
    return extent;
}

// ---- the block map ----

namespace {
std::mutex currentLock;
std::shared_ptr<GpsMapBlocks>& currentSlot() {
    static std::shared_ptr<GpsMapBlocks> slot;
    return slot;
}
}  // namespace

std::shared_ptr<GpsMapBlocks> GpsMapBlocks::current() {
    std::lock_guard<std::mutex> guard(currentLock);
    // Returns a shared pointer by value, so the caller's map stays alive even if setCurrent
    // replaces it meanwhile.
    return currentSlot();
}

void GpsMapBlocks::setCurrent(std::shared_ptr<GpsMapBlocks> blocks) {
    std::lock_guard<std::mutex> guard(currentLock);
    currentSlot() = std::move(blocks);
}

engine::Vector2Int GpsMapBlocks::blockCellOf(Vector3 p) const {
    // Rounds down, not toward zero: with a step of 100, x = -30 gives cell -1, whereas a plain
    // cast would give 0 and mix it with the cell on the other side of the origin.
    return {static_cast<int>(std::floor(p.x / blockStep)), static_cast<int>(std::floor(p.z / blockStep))};
}

std::shared_ptr<GpsMapBlock> GpsMapBlocks::findBlock(engine::Vector2Int cell) const {
    std::lock_guard<std::mutex> guard(blocksLock_);
    auto it = blocks_.find(cell);
    return it == blocks_.end() ? nullptr : it->second;
}

std::size_t GpsMapBlocks::blockCount() const {
    std::lock_guard<std::mutex> guard(blocksLock_);
    return blocks_.size();
}

std::shared_ptr<GpsMapBlock> GpsMapBlocks::getOrCreateBlock(engine::Vector2Int cell) {
    std::shared_ptr<GpsMapBlock> block;
    std::vector<RecordPtr> kept;
    WorldMapStore* store = WorldMapStore::instance;
    {
        // Lookup and insertion share one lock, so two tasks reaching the same cell get the same
        // block and only the one that created it requests the loads.
        std::lock_guard<std::mutex> guard(blocksLock_);
        auto it = blocks_.find(cell);
        if (it != blocks_.end()) return it->second;
        // The cell includes its lower edge but not its upper one: with a step of 100, cell 2 takes
        // x from 200 up to but not including 300, so an object on a border belongs to one block.
        const engine::Vector3D lo(double(cell.x) * blockStep, 0.0, double(cell.y) * blockStep);
        const engine::Vector3D hi(double(cell.x + 1) * blockStep, 0.0, double(cell.y + 1) * blockStep);
        if (store)
            for (const RecordPtr& r : store->objectsInArea(lo, hi))
                if (r && r->pos.x >= lo.x && r->pos.x < hi.x && r->pos.z >= lo.z && r->pos.z < hi.z) kept.push_back(r);
        const Vector3 centre{(float(cell.x) + 0.5f) * blockStep, 0.0f, (float(cell.y) + 0.5f) * blockStep};
        // The block gets its own copy of the list, because reports may already be erasing its
        // pending records while the loop below still walks kept.
        block = std::make_shared<GpsMapBlock>(centre, kept, weak_from_this());
        blocks_[cell] = block;
    }
    // Asked outside the lock: a request the store cannot queue reports back at once, and the report
    // looks the block up.
    if (kept.empty()) {
        // With no records to wait for, no report would ever start the build, so it is requested
        // directly.
        block->requestBuild();
    } else if (store) {
        for (const RecordPtr& r : kept) store->requestBakedLoad(r, cell);
    }
    return block;
}

void GpsMapBlocks::markObjectLoaded(engine::Vector2Int cell, const RecordPtr& record) {
    if (auto block = findBlock(cell)) block->markObjectLoaded(record);
}

void GpsMapBlocks::buildAllBlocks() {
    WorldMapStore* store = WorldMapStore::instance;
    if (!store) return;
    // The positions are copied into a vector the tasks share, so they need not read the store's
    // table, and it lives until the last task lets go.
    auto positions = std::make_shared<std::vector<Vector3>>();
    positions->reserve(store->preObjects.size());
    for (const auto& [id, record] : store->preObjects)
        if (record) positions->push_back(record->pos.toVector3());
    const std::size_t count = positions->size();
    // At least 1, or the loop would never advance. The remainder gets a task of its own: 11
    // positions give chunks of 2 and six tasks.
    const std::size_t chunk = std::max<std::size_t>(1, count / 4);
    std::weak_ptr<GpsMapBlocks> self = weak_from_this();
    for (std::size_t first = 0; first < count; first += chunk) {
        // Raised before posting, so stopTasks also waits for tasks that are queued but not yet
        // started.
        ++running_;
        engine::ThreadPool::shared().post([self, first, chunk, positions] {
            if (auto blocks = self.lock()) {
                try {
                    blocks->buildBlocksInRange(first, chunk, positions);
                } catch (const std::exception& e) {
                    // Logged here so that the countdown below still happens; otherwise stopTasks
                    // would wait out its full time.
                    engine::Log::error("GPS blocks: ", e.what());
                }
                --blocks->running_;
            }
        });
    }
}

void GpsMapBlocks::buildBlocksInRange(std::size_t first, std::size_t count,
                                      const std::shared_ptr<std::vector<Vector3>>& positions) {
    NavGraph* gps = warmGraph ? NavGraph::graphOfKind(NavGraphKind::GPS) : nullptr;
    for (std::size_t i = first; i < first + count; ++i) {
        // Tested before each position, so after a cancel a task finishes at most the block it is
        // working on.
        if (cancelled_) return;
        Vector3 p;
        {
            std::lock_guard<std::mutex> guard(positionsLock_);
            // The last chunk can reach past the end: with 11 positions in chunks of 2 it covers 10
            // and 11, and stops at 11.
            if (i >= positions->size()) return;
            p = (*positions)[i];
        }
        getOrCreateBlock(blockCellOf(p));
        if (gps) gps->ensureBlockLoaded(gps->cellOf(p));
    }
}

void GpsMapBlocks::stopTasks() {
    cancelled_ = true;
    // The wait is limited to ten seconds so that a stuck task cannot hang the unload; a steady
    // clock keeps the limit independent of changes to the system time.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (running_ > 0 && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (running_ > 0) engine::Log::error("GPS blocks: ", running_.load(), " tasks still running at scene unload");
}

engine::Bounds GpsMapBlocks::bounds() const {
    std::lock_guard<std::mutex> guard(boundsLock_);
    // Until a block has counted, the size is minus infinity, which no real box has; hasBounds()
    // tells the two cases apart.
    return hasBounds_ ? bounds_ : engine::Bounds(Vector3(), Vector3(-INFINITY, -INFINITY, -INFINITY));
}

bool GpsMapBlocks::hasBounds() const {
    std::lock_guard<std::mutex> guard(boundsLock_);
    return hasBounds_;
}

void GpsMapBlocks::build(const std::shared_ptr<GpsMapBlock>& block) {
    if (!block) return;
    // A block without extent is still built, but it leaves the map's bounds as they are.
    if (!block->buildBlockMesh(root.get(), material)) return;
    // Fetched before boundsLock_ is taken, so the block's vertex lock and this one are never held
    // together here.
    const engine::Bounds b = block->blockBounds();
    std::lock_guard<std::mutex> guard(boundsLock_);
    if (!hasBounds_) {
        bounds_ = b;
        hasBounds_ = true;
    } else {
        bounds_.encapsulate(b);
    }
}
