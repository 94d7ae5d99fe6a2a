/*
 * Keeps the main graph of each kind findable from other threads and gives out nodes, link lists
 * and the graph's frame. A node lookup first makes sure the cell is loaded, then reads the node
 * map under its own lock. Lists go out as copies in pooled buffers, so callers can walk them
 * without holding a lock and should hand them back afterwards. The frame is refreshed from the
 * transform on awake and when the position changes, and is read through sceneFrame.
 */
#include "roads/NavGraph.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/Stream.h"
#include "engine/math/Mathf.h"
#include "engine/resources/TextAsset.h"
#include "engine/threading/ManualResetEvent.h"
#include "core/runtime/MapOrigin.h"

namespace {
// At most one graph per kind. The pointers do not own their graphs, so a graph has to take itself
// out before it dies.
struct Registry {
    std::mutex lock;
    std::map<NavGraphKind, NavGraph*> graphs;
};
Registry& registry() {
    static Registry r;
    return r;
}

// The most recently returned list of the pool, cleared, or a new one.
template <class List>
std::unique_ptr<List> takeFromPool(std::vector<std::unique_ptr<List>>& pool, NavGraph::Lock& lock) {
    std::unique_ptr<List> out;
    {
        // The lock covers just the pool itself; allocating and clearing happen outside it.
        std::lock_guard<NavGraph::Lock> guard(lock);
        if (!pool.empty()) {
            out = std::move(pool.back());
            pool.pop_back();
        }
    }
    if (!out) out = std::make_unique<List>();
    out->clear();
    return out;
}

template <class List>
void returnToPool(std::vector<std::unique_ptr<List>>& pool, NavGraph::Lock& lock, std::unique_ptr<List> list) {
    if (!list) return;
    // Clearing before pooling drops the node references, so an idle list keeps no node alive, and
    // it does so before the pool lock is taken.
    list->clear();
    std::lock_guard<NavGraph::Lock> guard(lock);
    pool.push_back(std::move(list));
}
}  // namespace

NavGraph::NavGraph() = default;

// A copy is a new graph with the same settings: nodes, cells and stream belong to the original.
NavGraph::NavGraph(const NavGraph& o)
    : engine::Cloneable<NavGraph>(o), type(o.type), graphSrc(o.graphSrc), pointsSrc(o.pointsSrc), mapStep(o.mapStep),
      loadFromObjects(o.loadFromObjects.load()), isMain(o.isMain), data(o.data), fileSrc(o.fileSrc) {}

// Covers a graph deleted without onDestroy; after an earlier unregister the call returns at once.
NavGraph::~NavGraph() { unregister(); }

// A destroyed graph leaves the registry, so no thread finds it afterwards.
void NavGraph::unregister() {
    if (!registered_) return;
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().graphs.find(type);
    // The entry is erased just when it is this graph's own. The lookup uses type, so type must
    // stay what it was in awake.
    if (it != registry().graphs.end() && it->second == this) registry().graphs.erase(it);
    registered_ = false;
}

// ---- registry ----

NavGraph* NavGraph::graphOfKind(NavGraphKind kind) {
    std::lock_guard<std::mutex> guard(registry().lock);
    auto it = registry().graphs.find(kind);
    return it == registry().graphs.end() ? nullptr : it->second;
}

void NavGraph::awake() {
    if (isMain) {
        std::lock_guard<std::mutex> guard(registry().lock);
        // The first main graph of a kind wins; a later one stays unregistered.
        if (registry().graphs.emplace(type, this).second) registered_ = true;
    }
    prepareSource();
    // Sets the frame at once, since update does nothing until the position differs from the one
    // remembered here.
    setGraphTransform(SafeTransform::fromTransform(*transform(), false));
    lastPosition_ = transform()->position();
}

void NavGraph::update() {
    engine::Vector3 p = transform()->position();
    if (p == lastPosition_) return;
    setGraphTransform(SafeTransform::fromTransform(*transform(), false));
    lastPosition_ = p;
}

void NavGraph::onDestroy() { unregister(); }

// ---- cells and nodes ----

engine::Vector2Int NavGraph::cellOf(engine::Vector3 p) const {
    // Rounds down so that cells stay equally wide across zero: with mapStep 50, x = -10 gives cell
    // -1 and x = 60 gives cell 1. The cell's y comes from the point's z.
    return {engine::Mathf::floorToInt(p.x / mapStep), engine::Mathf::floorToInt(p.z / mapStep)};
}

NavGraph::NodePtr NavGraph::getNode(RoadNodeRef key) {
    // Loading comes before nodesLock_ is taken: it may wait for another thread, and that thread
    // needs the lock to store the nodes.
    ensureBlockLoaded(key.cell);
    if (key.isInvalid()) return nullptr;
    std::lock_guard<Lock> guard(nodesLock_);
    auto it = nodes_.find(key.cell);
    // The cast turns a negative index into a huge one, so this single comparison also guards
    // against indices below zero. With three slots, index 3 is refused.
    if (it == nodes_.end() || static_cast<std::size_t>(key.index) >= it->second.size()) return nullptr;
    return it->second[static_cast<std::size_t>(key.index)];
}

std::unique_ptr<NavGraph::NodeList> NavGraph::nodesInCell(engine::Vector2Int cell) {
    ensureBlockLoaded(cell);
    std::unique_ptr<NodeList> out = takeFromPool(nodeListPool_, poolLock_);
    std::lock_guard<Lock> guard(nodesLock_);
    auto it = nodes_.find(cell);
    // Copies the pointers, not the nodes: the list stays stable and keeps its nodes alive, while
    // changes to a node still show through. An unknown cell gives an empty list, not null.
    if (it != nodes_.end()) out->assign(it->second.begin(), it->second.end());
    return out;
}

void NavGraph::releaseNodeList(std::unique_ptr<NodeList> list) { returnToPool(nodeListPool_, poolLock_, std::move(list)); }

std::unique_ptr<NavGraph::KeyList> NavGraph::takeKeyList() { return takeFromPool(keyListPool_, poolLock_); }

void NavGraph::releaseKeyList(std::unique_ptr<KeyList> list) { returnToPool(keyListPool_, poolLock_, std::move(list)); }

std::unique_ptr<NavGraph::KeyList> NavGraph::copyList(const RoadGraphNode& node,
                                                      const std::vector<RoadNodeRef> RoadGraphNode::* list) {
    // The buffer is fetched before linkLock is taken, so the pool lock is not requested while a
    // node is locked. The copy shows the links at this moment; other threads may change them
    // afterwards.
    std::unique_ptr<KeyList> out = takeKeyList();
    std::lock_guard<std::recursive_mutex> guard(node.linkLock);
    out->assign((node.*list).begin(), (node.*list).end());
    return out;
}

std::unique_ptr<NavGraph::KeyList> NavGraph::copyLinks(const RoadGraphNode& n) { return copyList(n, &RoadGraphNode::links); }
std::unique_ptr<NavGraph::KeyList> NavGraph::copyForwardLinks(const RoadGraphNode& n) {
    return copyList(n, &RoadGraphNode::forwardLinks);
}
std::unique_ptr<NavGraph::KeyList> NavGraph::copyBackwardLinks(const RoadGraphNode& n) {
    return copyList(n, &RoadGraphNode::backwardLinks);
}

bool NavGraph::isCellLoaded(engine::Vector2Int cell) {
    std::lock_guard<Lock> guard(eventLock_);
    auto it = cellEvents_.find(cell);
    // A cell nobody has asked for has no event and counts as not loaded; asking here starts no
    // load.
    return it != cellEvents_.end() && it->second->isSet();
}

std::size_t NavGraph::cellCount() {
    std::lock_guard<Lock> guard(nodesLock_);
    return nodes_.size();
}

// ---- frame ----

void NavGraph::setGraphTransform(const SafeTransform& scene) {
    std::lock_guard<Lock> guard(frameLock_);
    graphFrame_ = scene;
    framed_ = true;
    if (loadFromObjects) {
        // Map coordinates are kept in double precision beside the frame, because the scene
        // position goes stale when the origin moves.
        frameMapPosition_ = MapOrigin::localToWorld(scene.position);
        graphFrame_.position = frameMapPosition_.toVector3();
    }
}

SafeTransform NavGraph::sceneFrame() const {
    std::lock_guard<Lock> guard(frameLock_);
    SafeTransform t = graphFrame_;
    // Converted anew on each read: a graph set at scene x = 20 with the origin at 1000 is kept as
    // 1020, and reads as -480 once the origin is at 1500. Before the first setGraphTransform there
    // is no map position to convert, so the default frame is returned.
    if (loadFromObjects && framed_) t.position = MapOrigin::worldToLocal(frameMapPosition_);
    return t;
}
