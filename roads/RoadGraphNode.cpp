/*
 * Stores and restores a node's graph-file record, works out the axes toward another node, and
 * finds the node's tag asset. save and read go through the same fields in the same order, so a
 * change to one needs the same change in the other. pointTag looks in the node, then in a cache
 * shared by all nodes, and last has the asset loaded and stores the answer in both. linkLock
 * covers the link lists and the node's own cached tag.
 */
#include "roads/RoadGraphNode.h"

#include <chrono>
#include <map>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/resources/Resources.h"
#include "roads/GraphPointTag.h"
#include "roads/TrafficPointRef.h"

namespace {
void writeKeys(engine::BinaryWriter& w, const std::vector<RoadNodeRef>& keys) {
    w.writeInt32(static_cast<std::int32_t>(keys.size()));
    for (const RoadNodeRef& k : keys) k.save(w);
}

std::vector<RoadNodeRef> readKeys(engine::BinaryReader& r) {
    std::int32_t n = r.readLength(RoadNodeRef::byteSize);
    std::vector<RoadNodeRef> keys;
    keys.reserve(static_cast<std::size_t>(n));
    for (std::int32_t i = 0; i < n; ++i) keys.push_back(RoadNodeRef::read(r));
    return keys;
}

// A path whose asset was missing remembers when it was last asked for: asking again costs a worker
// a wait for the frame thread, and route choices ask at every branch of every walk.
struct TagEntry {
    engine::Ref<GraphPointTag> tag;
    bool missing = false;
    std::chrono::steady_clock::time_point askedAt;
};
// Keyed by asset path, so nodes with the same pathName share one entry; lock guards the map and
// its entries.
struct TagCache {
    std::mutex lock;
    std::map<std::string, TagEntry> tags;
};
TagCache& tagCache() {
    static TagCache c;
    return c;
}
}  // namespace

void RoadGraphNode::segmentAxes(const RoadGraphNode& other, engine::Vector3& direction, engine::Vector3& right) const {
    direction = (other.position - position).normalized();
    // The y part is dropped, so the side stays level and is shorter than 1 on a slope: direction
    // (0, 0.6, 0.8) gives right (0.8, 0, 0).
    right = engine::Vector3(direction.z, 0.0f, -direction.x);
}

std::string RoadGraphNode::tagPath(const std::string& name) { return name.empty() ? "AI/Path" : "AI/" + name; }

GraphPointTag* RoadGraphNode::pointTag() {
    {
        std::lock_guard<std::recursive_mutex> guard(linkLock);
        if (GraphPointTag* t = cachedTag_.get()) return t;
    }
    const std::string path = tagPath(pathName);
    TagCache& cache = tagCache();
    engine::Ref<GraphPointTag> tag;
    {
        std::lock_guard<std::mutex> guard(cache.lock);
        auto it = cache.tags.find(path);
        if (it != cache.tags.end()) {
            tag = it->second.tag;
            // A missing path asked for at 0 ms gives null at 400 ms and is asked for again at 1000
            // ms. An entry stored with a tag has missing false, so it never waits here.
            if (!tag && it->second.missing && std::chrono::steady_clock::now() - it->second.askedAt < missingTagRetry)
                return nullptr;
        }
    }
    if (!tag) {
        // This method holds no lock during the call, so the frame thread can take linkLock or the
        // cache lock while a worker waits for it. An empty result is recorded as missing, like an
        // asset without the tag.
        auto loaded = MainThreadDispatcher::invokeFuncArg(
            [](std::string& p) {
                engine::GameObject* g = engine::Resources::load<engine::GameObject>(p);
                return engine::Ref<GraphPointTag>(g ? g->getComponent<GraphPointTag>() : nullptr);
            },
            path, 100);
        if (loaded) tag = *loaded;
        std::lock_guard<std::mutex> guard(cache.lock);
        cache.tags[path] = {tag, !tag, std::chrono::steady_clock::now()};
    }
    std::lock_guard<std::recursive_mutex> guard(linkLock);
    cachedTag_ = tag;
    return tag.get();
}

void RoadGraphNode::save(engine::BinaryWriter& w) const {
    key.save(w);
    w.writeFloat(position.x);
    w.writeFloat(position.y);
    w.writeFloat(position.z);
    w.writeInt32(weldCount);
    {
        std::lock_guard<std::recursive_mutex> guard(linkLock);
        writeKeys(w, links);
        writeKeys(w, forwardLinks);
        writeKeys(w, backwardLinks);
    }
    rightLane.save(w);
    leftLane.save(w);
    straightForward.save(w);
    straightBackward.save(w);
    w.writeBool(labelled);
    w.writeString(pathName);
    w.writeBool(trafficPoint != nullptr);
    if (trafficPoint) trafficPoint->save(w);
}

void RoadGraphNode::read(engine::BinaryReader& r) {
    key = RoadNodeRef::read(r);
    position.x = r.readFloat();
    position.y = r.readFloat();
    position.z = r.readFloat();
    weldCount = r.readInt32();
    // Reading into locals first keeps linkLock held just for the moves, and whoever takes the lock
    // sees all three lists change together.
    std::vector<RoadNodeRef> all = readKeys(r);
    std::vector<RoadNodeRef> ahead = readKeys(r);
    std::vector<RoadNodeRef> behind = readKeys(r);
    {
        std::lock_guard<std::recursive_mutex> guard(linkLock);
        links = std::move(all);
        forwardLinks = std::move(ahead);
        backwardLinks = std::move(behind);
    }
    rightLane = RoadNodeRef::read(r);
    leftLane = RoadNodeRef::read(r);
    straightForward = RoadNodeRef::read(r);
    straightBackward = RoadNodeRef::read(r);
    labelled = r.readBool();
    pathName = r.readString();
    if (r.readBool()) trafficPoint = TrafficPointRef::read(r);
}
