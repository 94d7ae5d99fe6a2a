// The placed objects of the map store: records and their cell index, instances made from the
// catalogue templates, editing operations, and the block worker.
#include <algorithm>
#include <exception>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "core/runtime/GameUtils.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "core/runtime/PendingWork.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/math/Mathf.h"
#include "engine/resources/Resources.h"
#include "engine/threading/WorkerThread.h"
#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "roads/GpsMapHost.h"
#include "roads/NavGraph.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "world/streaming/WorldThreads.h"

using engine::Log;

namespace {
// A switched-off copy of the template: its components wake only when the copy is activated, once its
// data is in place.
WorldObject* copyTemplate(WorldObject* tpl) {
    engine::GameObject* source = tpl->gameObject();
    const bool wasActive = source->activeSelf();
    source->setActive(false);
    engine::GameObject* copy = engine::instantiate(source);
    source->setActive(wasActive);
    return copy->getComponent<WorldObject>();
}
// Where each kind's template is registered, per catalogue folder, learnt by building the folder's
// templates once. Templates belong to a runtime but their kinds to the registrations, so a later
// runtime (the next game, each open in a tool or a test) builds only the kinds its map names, until
// a template is registered again.
class KindIndex {
public:
    // The registered path of the kind's template; `known` tells whether the index is current for
    // the registrations (a kind it does not list then has no template).
    static std::optional<std::string> pathOf(const std::string& folder, const std::string& uid, bool& known) {
        std::lock_guard<std::mutex> guard(lock());
        auto f = folders().find(folder);
        known = f != folders().end() && f->second.generation == engine::Resources::templateGeneration();
        if (!known) return std::nullopt;
        auto p = f->second.paths.find(uid);
        if (p == f->second.paths.end()) return std::nullopt;
        return p->second;
    }
    // What building the folder's templates showed, while the registrations were at `generation`.
    static void learn(const std::string& folder, std::uint64_t generation, std::unordered_map<std::string, std::string> paths) {
        std::lock_guard<std::mutex> guard(lock());
        folders()[folder] = {generation, std::move(paths)};
    }

private:
    struct Folder {
        std::uint64_t generation = 0;
        std::unordered_map<std::string, std::string> paths;
    };
    static std::mutex& lock() {
        static std::mutex m;
        return m;
    }
    static std::map<std::string, Folder>& folders() {
        static std::map<std::string, Folder> f;
        return f;
    }
};
}  // namespace

WorldMapStore::~WorldMapStore() {
    isDestroyed_ = true;
    if (worker_) worker_->stop();
}

void WorldMapStore::start() {
    engine::Runtime::current().system<WorldThreads>();
    worker_ = std::make_unique<engine::WorkerThread>("MapBlockWorker");
    worker_->addWake(queueSignal_);
    worker_->start([this](engine::WorkerThread::Context& c) { loadWorker(c); });
}

void WorldMapStore::onDestroy() {
    isDestroyed_ = true;
    stopWorker();
    releaseInstance();
}

void WorldMapStore::stopWorker() {
    if (worker_) {
        MainThreadDispatcher::stopWorker(*worker_);
        worker_->removeWake(queueSignal_);
    }
    // Whatever is still queued will never be read: its waiters are told it is done, so no graph cell
    // or GPS block waits for it for ever.
    std::deque<LoadRequest> left;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        left.swap(readQueue_);
    }
    for (const LoadRequest& r : left)
        if (r.kind == LoadKind::Graph || r.kind == LoadKind::Baked) reportDone(r);
}

// ---- records and the cell index ----

engine::Vector2Int WorldMapStore::cellOf(engine::Vector3 p) {
    return {engine::Mathf::floorToInt(p.x / mapStep), engine::Mathf::floorToInt(p.z / mapStep)};
}

void WorldMapStore::fileInCellIndex(const RecordPtr& record) { fileInCellIndex(std::span<const RecordPtr>(&record, 1)); }

void WorldMapStore::fileInCellIndex(std::span<const RecordPtr> records) {
    std::lock_guard<std::mutex> guard(cellIndexLock_);
    std::vector<RecordPtr>* list = nullptr;
    engine::Vector2Int last;
    for (const RecordPtr& record : records) {
        const engine::Vector2Int cell = cellOf(record->pos.toVector3());
        if (!list || cell != last) {
            list = &cellIndex_[cell];
            last = cell;
        }
        list->push_back(record);
    }
}

void WorldMapStore::removeFromIndex(const RecordPtr& record) {
    std::lock_guard<std::mutex> guard(cellIndexLock_);
    auto drop = [&](std::vector<RecordPtr>& list) {
        auto it = std::find(list.begin(), list.end(), record);
        if (it == list.end()) return false;
        list.erase(it);
        return true;
    };
    // Filed under the position it had then; a save may have moved it since.
    auto cell = cellIndex_.find(cellOf(record->pos.toVector3()));
    if (cell != cellIndex_.end() && drop(cell->second)) return;
    for (auto& [key, list] : cellIndex_)
        if (drop(list)) return;
}

std::vector<RecordPtr> WorldMapStore::objectsInArea(engine::Vector3D min, engine::Vector3D max) {
    const engine::Vector2Int a = cellOf(min.toVector3()), b = cellOf(max.toVector3());
    std::vector<RecordPtr> out;
    std::lock_guard<std::mutex> guard(cellIndexLock_);
    const double area = (double(b.x) - a.x + 1) * (double(b.y) - a.y + 1);
    if (area <= 0) return out;
    if (area <= double(cellIndex_.size())) {
        for (int x = a.x; x <= b.x; ++x)
            for (int z = a.y; z <= b.y; ++z) {
                auto it = cellIndex_.find({x, z});
                if (it != cellIndex_.end()) out.insert(out.end(), it->second.begin(), it->second.end());
            }
        return out;
    }
    // A wide area: walk the filed cells instead of the empty ones, in the same order.
    std::vector<engine::Vector2Int> cells;
    for (auto& [cell, list] : cellIndex_)
        if (cell.x >= a.x && cell.x <= b.x && cell.y >= a.y && cell.y <= b.y) cells.push_back(cell);
    std::sort(cells.begin(), cells.end(), CellOrder());
    for (engine::Vector2Int c : cells) {
        auto& list = cellIndex_[c];
        out.insert(out.end(), list.begin(), list.end());
    }
    return out;
}

RecordPtr WorldMapStore::getRecord(const std::string& id) const { return id.empty() ? nullptr : preObjects.get(id); }

void WorldMapStore::takeRecords(std::span<RecordPtr> records) {
    // The whole run goes into the cell index under one taking of its lock (neighbouring records
    // mostly share their cell); the records that only wait for the streamer are handed to it
    // together at the end. Each record is otherwise taken in file order, as one at a time would be.
    fileInCellIndex(records);
    preObjects.prepare(records);
    std::vector<RecordPtr> waiting;
    if (isPlaying) waiting.reserve(records.size());
    for (RecordPtr& record : records) {
        WorldObject* tpl = recordTemplate(record->uid);
        preObjects.put(record);
        if (recordLoaded) recordLoaded(*record);
        if (isPlaying) {
            if (tpl && tpl->important) {
                // What it reads at once may look up the records before it: those are in place.
                streamed_->addWaiting(std::span<RecordPtr>(waiting));
                waiting.clear();
                instantiateFromPre(record, false);
            } else {
                // The run's own pointer is not needed after this: no count taken and dropped again.
                waiting.push_back(std::move(record));
            }
            continue;
        }
        if (WorldObject* o = instantiateFromPre(record, false)) {
            objectsValues.emplace_back(o);
            objectsKeys.push_back(record->id);
            preobjectValues.push_back(*record);
        }
    }
    streamed_->addWaiting(std::span<RecordPtr>(waiting));
}

void WorldMapStore::readPrebuiltState() {
    for (std::size_t i = 0; i < objectsKeys.size(); ++i) {
        WorldObject* o = i < objectsValues.size() ? objectsValues[i].get() : nullptr;
        if (!o) continue;
        loadedObjects[objectsKeys[i]] = o;
        auto r = std::make_shared<EditorPreObject>(i < preobjectValues.size() ? preobjectValues[i] : EditorPreObject());
        fileInCellIndex(r);
        preObjects.put(r);
        o->setLoaded(true);
        o->storeTransform();
        o->gameObject()->setActive(false);
        streamed_->addWaiting(r);
    }
}

// ---- instances ----

WorldObject* WorldMapStore::recordTemplate(const std::string& uid) {
    std::uint32_t h = 2166136261u;
    for (char c : uid) h = (h ^ static_cast<std::uint8_t>(c)) * 16777619u;
    // Open addressing: a kind sits at its hash or in the first free slot after it.
    auto probe = [&]() -> KindSlot& {
        for (std::size_t i = 0;; ++i) {
            KindSlot& slot = kindSlots_[(h + i) % kindSlots_.size()];
            if (!slot.used || slot.uid == uid) return slot;
        }
    };
    if (KindSlot& slot = probe(); slot.used) return slot.tpl.get();
    WorldObject* tpl = findTemplate(uid);
    // Probed again: findTemplate may have emptied the slots. Kept at most three quarters full, so
    // that a probe always ends on a free slot soon.
    if (kindsKept_ >= kindSlots_.size() * 3 / 4) clearKindSlots();
    KindSlot& slot = probe();
    slot.uid = uid;
    slot.tpl = tpl;
    slot.used = true;
    ++kindsKept_;
    return tpl;
}

void WorldMapStore::clearKindSlots() {
    for (KindSlot& slot : kindSlots_) slot = {};
    kindsKept_ = 0;
}

WorldObject* WorldMapStore::findTemplate(const std::string& uid) {
    if (auto it = templatesByUid_.find(uid); it != templatesByUid_.end()) return it->second.get();
    clearKindSlots();
    const std::string folderName = isEditorMode() ? "Editor/Objects" : "Editor/Final";
    WorldObject* found = nullptr;
    bool known = false;
    if (auto path = KindIndex::pathOf(folderName, uid, known)) {
        engine::GameObject* g = engine::Resources::load<engine::GameObject>(*path);
        WorldObject* w = g ? g->getComponent<WorldObject>() : nullptr;
        if (w && w->uid == uid) {
            w->original = w;
            found = w;
        } else {
            known = false;  // the template no longer is what the index says: learn the folder again
        }
    }
    if (!known) {
        // Every template of the folder is built, in path order (a later one of the same kind
        // replaces an earlier), and the index remembers where each kind is for later runtimes.
        std::unordered_map<std::string, std::string> paths;
        const std::uint64_t generation = engine::Resources::templateGeneration();
        for (const std::string& path : engine::Resources::templatePaths(folderName)) {
            engine::GameObject* g = engine::Resources::load<engine::GameObject>(path);
            if (WorldObject* w = g ? g->getComponent<WorldObject>() : nullptr) {
                w->original = w;
                templatesByUid_[w->uid] = w;
                paths[w->uid] = path;
            }
        }
        KindIndex::learn(folderName, generation, std::move(paths));
        auto it = templatesByUid_.find(uid);
        found = it == templatesByUid_.end() ? nullptr : it->second.get();
    }
    // A kind the catalogue lacks is remembered as missing too: records name it again and again.
    templatesByUid_[uid] = found;
    return found;
}

WorldObject* WorldMapStore::instantiate(WorldObject* tpl, std::string id) {
    if (id.empty()) id = GameUtils::newUid();
    if (!tpl) return nullptr;
    auto existing = loadedObjects.find(id);
    if (existing != loadedObjects.end() && existing->second) return nullptr;
    if (debug) Log::info("Instantiate ", tpl->gameObject()->name());
    WorldObject* o = copyTemplate(tpl);
    if (!o) return nullptr;
    loadedObjects[id] = o;
    trackInstance(o);
    o->id = id;
    o->original = tpl;
    o->setLoaded(false);
    o->initInstance(false);
    return o;
}

void WorldMapStore::readNow(WorldObject& object, const RecordPtr& record,
                            const std::function<void(WorldObject&, engine::BinaryReader&)>& read) {
    MapFile::StreamGuard guard(*file);
    if (record->block.empty() || !file->reader()) {
        // Never saved: no data, only where the record says it stands.
        SafeTransform t = object.getSafeTransform();
        t.position = MapOrigin::worldToLocal(record->pos);
        object.setSafeTransform(t);
        return;
    }
    try {
        file->reader()->seek(record->block.start());
        read(object, *file->reader());
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
}

WorldObject* WorldMapStore::instantiateFromPre(const RecordPtr& record, bool queued) {
    if (!record) return nullptr;
    WorldObject* o = instantiate(findTemplate(record->uid), record->id);
    if (!o) return nullptr;
    if (queued) {
        readsInFlight_[o->instanceId()] = o;
        enqueue({LoadKind::Object, record, o, NavGraphKind::None, {}});
    } else {
        readNow(*o, record, [](WorldObject& w, engine::BinaryReader& r) { w.load(r); });
        try {
            o->activate();
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
        o->setLoaded(true);
    }
    streamed_->removeWaiting(record);
    if (debug)
        Log::info("Loading ", o->gameObject()->name(), " (", record->id, ") Block [", record->block.start(), "-",
                  record->block.end(), "]");
    return o;
}

WorldObject* WorldMapStore::findLoadedObject(const std::string& id) {
    if (id.empty()) return nullptr;
    auto it = loadedObjects.find(id);
    if (it != loadedObjects.end() && it->second) return it->second.get();
    if (RecordPtr r = preObjects.get(id)) return instantiateFromPre(r, false);
    return nullptr;
}

WorldObject* WorldMapStore::placeNewObject(WorldObject* tpl, engine::Vector3 position, engine::Quaternion rotation,
                                           std::string id) {
    if (id.empty()) id = GameUtils::newUid();
    WorldObject* o = instantiate(tpl, id);
    if (!o) return nullptr;
    auto record = std::make_shared<EditorPreObject>();
    record->id = id;
    record->uid = tpl->uid;
    preObjects.put(record);
    engine::Transform* t = o->transform();
    t->setPosition(position);
    t->setRotation(t->rotation() * rotation);
    o->storeTransform();
    // A placed object goes through the same path as a loaded one: its record, written and read back.
    try {
        engine::MemoryStream buffer;
        engine::BinaryWriter w(buffer);
        o->save(w, nullptr);
        buffer.seek(0);
        engine::BinaryReader r(buffer);
        o->load(r);
        o->activate();
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
    o->setLoaded(true);
    streamed_->removeWaiting(record);
    return o;
}

void WorldMapStore::destroyInstance(WorldObject* instance) {
    streamed_->forget(instance);
    // The block worker may be reading into it: it goes once the read is done.
    if (readsInFlight_.count(instance->instanceId())) {
        destroyAfterRead_[instance->instanceId()] = instance;
        return;
    }
    GameUtils::destroySafe(engine::Ref<engine::Object>(instance->gameObject()));
}

void WorldMapStore::removeObject(WorldObject* instance) {
    if (!instance) return;
    if (debug) Log::info("Remove ", instance->gameObject()->name());
    if (isEditorMode()) saveObjectData(instance);
    auto it = loadedObjects.find(instance->id);
    if (it != loadedObjects.end() && it->second.get() == instance) loadedObjects.erase(it);
    if (RecordPtr r = getRecord(instance->id)) streamed_->addWaiting(r);
    destroyInstance(instance);
}

void WorldMapStore::deleteRecord(const RecordPtr& record) {
    if (!record) return;
    if (preObjects.get(record->id) == record) preObjects.erase(record->id);
    streamed_->removeWaiting(record);
    // Left in the index, a deleted object would still be handed to the graph and GPS loaders.
    removeFromIndex(record);
    freeBlock(record->block);
    auto it = loadedObjects.find(record->id);
    if (it != loadedObjects.end()) {
        if (WorldObject* o = it->second.get()) destroyInstance(o);
        loadedObjects.erase(it);
    }
}

// ---- streaming ----

void WorldMapStore::trackInstance(WorldObject* o) {
    if (!o) return;
    streamed_->track(o);
    if (engine::Transform* root = MapOrigin::streamRoot()) o->transform()->setParent(root, true);
}

bool WorldMapStore::prebuiltMode() const { return isPlaying && host<AppHost>().loadFinal(); }

void WorldMapStore::streamIn(const RecordPtr& record) {
    // Deleted (or replaced by a later record of its id) while the decision was on its way.
    if (!record || getRecord(record->id) != record) return;
    if (!prebuiltMode()) {
        instantiateFromPre(record, true);
        return;
    }
    if (WorldObject* o = findLoadedObject(record->id)) {
        o->gameObject()->setActive(true);
        streamed_->track(o);
    }
}

void WorldMapStore::streamOut(WorldObject* o) {
    // A decision taken before the map builder's load began is dropped.
    if (!o || !isPlaying) return;
    if (prebuiltMode()) {
        o->gameObject()->setActive(false);
        streamed_->addWaiting(getRecord(o->id));
        return;
    }
    if (!o->important) removeObject(o);
}

IdRemap WorldMapStore::makeIdRemap(const std::vector<WorldObject*>& objects) {
    IdRemap map;
    for (WorldObject* o : objects)
        if (o) map[o->id] = GameUtils::newUid();
    return map;
}

std::vector<WorldObject*> WorldMapStore::duplicateObjects(const std::vector<WorldObject*>& objects) {
    std::vector<WorldObject*> set;
    for (WorldObject* o : objects) {
        if (!o) continue;
        std::set<WorldObject*> needs;
        o->collectInto(needs);
        // The object itself first, then what it brings along.
        if (std::find(set.begin(), set.end(), o) == set.end()) set.push_back(o);
        for (WorldObject* n : needs)
            if (n && std::find(set.begin(), set.end(), n) == set.end()) set.push_back(n);
    }
    const IdRemap map = makeIdRemap(set);
    std::vector<WorldObject*> copies;
    std::vector<WorldObject*> sources;
    for (WorldObject* o : set) {
        WorldObject* tpl = findTemplate(o->uid);
        if (!tpl) {
            Log::error("Cannot copy ", o->id, ": no template ", o->uid);
            continue;
        }
        engine::Transform* t = o->transform();
        // placeNewObject turns the template's rotation by the one given: start from the template's own.
        const engine::Quaternion q = tpl->transform()->rotation().inverse() * t->rotation();
        if (WorldObject* copy = placeNewObject(tpl, t->position(), q, map.at(o->id))) {
            sources.push_back(o);
            copies.push_back(copy);
        }
    }
    for (std::size_t i = 0; i < copies.size(); ++i) {
        try {
            engine::MemoryStream buffer;
            engine::BinaryWriter w(buffer);
            sources[i]->save(w, &map);
            buffer.seek(0);
            engine::BinaryReader r(buffer);
            copies[i]->load(r);
            copies[i]->activate();
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
        copies[i]->setLoaded(true);
    }
    return copies;
}

bool WorldMapStore::saveObjectData(WorldObject* o) {
    if (!o || !o->isLoaded()) return false;
    auto it = preObjects.find(o->id);
    if (it == preObjects.end()) {
        Log::error("No record for object ", o->id, ": its data is not saved");
        return false;
    }
    EditorPreObject& record = *it->second;
    return saveRecordData(
        record, [o](engine::BinaryWriter& w) { o->save(w, nullptr); },
        [&] {
            std::lock_guard<std::mutex> guard(cellIndexLock_);
            record.pos = o->worldPos;
            record.bounds = o->worldBounds;
        },
        o->gameObject()->name());
}

// ---- pool and requests ----

WorldObject* WorldMapStore::poolInstance(const std::string& uid) {
    {
        std::lock_guard<std::mutex> guard(poolLock_);
        auto it = instancePool_.find(uid);
        if (it != instancePool_.end() && it->second) return it->second.get();
    }
    WorldObject* tpl = findTemplate(uid);
    if (!tpl) return nullptr;
    if (debug) Log::info("Creating object poll ", tpl->gameObject()->name());
    WorldObject* o = copyTemplate(tpl);
    if (!o) return nullptr;
    o->original = tpl;
    o->initInstance(true);
    std::lock_guard<std::mutex> guard(poolLock_);
    instancePool_[uid] = o;
    return o;
}

std::size_t WorldMapStore::queuedRequests() {
    std::lock_guard<std::mutex> guard(queueLock_);
    return readQueue_.size();
}

void WorldMapStore::enqueue(LoadRequest request) {
    bool first = false;
    {
        std::lock_guard<std::mutex> guard(queueLock_);
        readQueue_.push_back(std::move(request));
        first = readQueue_.size() == 1;
    }
    if (first) queueSignal_.set();
}

void WorldMapStore::reportDone(const LoadRequest& r) {
    if (r.kind == LoadKind::Graph) {
        if (NavGraph* g = NavGraph::graphOfKind(r.graphKind)) g->markCellObjectLoaded(r.cell, r.record);
    } else if (r.kind == LoadKind::Baked) {
        host<GpsMapHost>().markObjectLoaded(r.cell, r.record);
    }
}

void WorldMapStore::serveRequest(LoadRequest request) {
    WorldObject* p = request.target.get();
    if (!p) {
        reportDone(request);
        return;
    }
    // While the game runs the worker reads; in authoring, and for a request made on the frame thread
    // (which may hold the file lock across frames, or wait for the result), it is read here.
    if (isPlaying && !MainThreadDispatcher::isMainThread()) {
        enqueue(std::move(request));
        return;
    }
    const NavGraphKind kind = request.graphKind;
    const engine::Vector2Int cell = request.cell;
    if (request.kind == LoadKind::Graph)
        readNow(*p, request.record, [kind](WorldObject& w, engine::BinaryReader& r) { w.loadGraphData(kind, r); });
    else
        readNow(*p, request.record, [cell](WorldObject& w, engine::BinaryReader& r) { w.loadBaked(cell, r); });
    reportDone(request);
}

void WorldMapStore::requestGraphLoad(NavGraphKind kind, const RecordPtr& record, engine::Vector2Int cell) {
    if (record) requestPiece({LoadKind::Graph, record, nullptr, kind, cell});
}

void WorldMapStore::requestBakedLoad(const RecordPtr& record, engine::Vector2Int cell) {
    if (record) requestPiece({LoadKind::Baked, record, nullptr, NavGraphKind::None, cell});
}

void WorldMapStore::requestPiece(LoadRequest request) {
    {
        std::lock_guard<std::mutex> guard(poolLock_);
        auto it = instancePool_.find(request.record->uid);
        if (it != instancePool_.end() && it->second) request.target = it->second;
    }
    if (!request.target && MainThreadDispatcher::isMainThread()) request.target = poolInstance(request.record->uid);
    if (request.target || MainThreadDispatcher::isMainThread()) {
        // A kind without a template reports at once, so its cell or block does not wait for ever.
        serveRequest(std::move(request));
        return;
    }
    engine::Ref<WorldMapStore> self(this);
    auto onFrameThread = [self](LoadRequest& r) {
        WorldMapStore* store = self.get();
        if (!store) {
            reportDone(r);
            return;
        }
        r.target = store->poolInstance(r.record->uid);
        if (r.target && store->isPlaying) store->enqueue(std::move(r));
        else store->serveRequest(std::move(r));
    };
    bool posted = false;
    try {
        posted = MainThreadDispatcher::postActionArg(
            [onFrameThread, pending = PendingWork::streaming().token()](LoadRequest& r) mutable { onFrameThread(r); },
            request, true, 100);
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
    if (!posted) reportDone(request);
}

// ---- block worker ----

void WorldMapStore::loadWorker(engine::WorkerThread::Context& context) {
    auto stopped = [this] { return isDestroyed_.load() || (worker_ && worker_->stopRequested()); };
    engine::Ref<WorldMapStore> self(this);
    while (!stopped()) {
        if (!workerEnabled_) {
            context.sleepFor(std::chrono::milliseconds(100));
            continue;
        }
        std::optional<LoadRequest> next;
        {
            std::lock_guard<std::mutex> guard(queueLock_);
            if (!readQueue_.empty()) {
                next = std::move(readQueue_.front());
                readQueue_.pop_front();
            }
        }
        if (!next) {
            queueSignal_.wait();
            continue;
        }
        LoadRequest& r = *next;
        if (r.kind == LoadKind::None) continue;
        auto lock = file->lockUnlessStopped(stopped);
        if (!lock) {
            // Stopped while the loading routine held the file: report it with the rest of the queue.
            std::lock_guard<std::mutex> guard(queueLock_);
            readQueue_.push_front(std::move(r));
            break;
        }
        WorldObject* target = r.target.get();
        {
            MapFile::StreamGuard guard(*file, std::move(*lock));
            if (target && (r.kind == LoadKind::Object || r.kind == LoadKind::Graph || r.kind == LoadKind::Baked)) {
                if (r.record->block.empty() || !file->reader()) {
                    if (r.kind == LoadKind::Object) {
                        SafeTransform t = target->getSafeTransform();
                        t.position = MapOrigin::worldToLocal(r.record->pos);
                        target->setSafeTransform(t);
                    }
                } else {
                    try {
                        engine::BinaryReader& reader = *file->reader();
                        reader.seek(r.record->block.start());
                        if (r.kind == LoadKind::Object) target->load(reader);
                        else if (r.kind == LoadKind::Baked) target->loadBaked(r.cell, reader);
                        else target->loadGraphData(r.graphKind, reader);
                    } catch (const std::exception& e) {
                        Log::error(e.what());
                    }
                }
            }
        }
        if (r.kind != LoadKind::Object) {
            reportDone(r);
            continue;
        }
        if (!target) continue;
        // The last touch of the instance on this thread: from here the frame thread owns it again.
        target->setLoaded(true);
        engine::Ref<WorldObject> instance = r.target;
        try {
            MainThreadDispatcher::postAction(
                [self, instance, pending = PendingWork::streaming().token()] {
                    WorldMapStore* store = self.get();
                    WorldObject* o = instance.get();
                    if (store && o) {
                        const int key = o->instanceId();
                        store->readsInFlight_.erase(key);
                        if (store->destroyAfterRead_.erase(key)) {
                            GameUtils::destroySafe(engine::Ref<engine::Object>(o->gameObject()));
                            return;
                        }
                    }
                    if (o) o->activate();
                },
                true, 100);
        } catch (const std::exception& e) {
            Log::error(e.what());
        }
    }
}
