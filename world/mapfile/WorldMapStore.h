#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Generator.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3D.h"
#include "engine/threading/AutoResetEvent.h"
#include "engine/threading/WorkerThread.h"
#include "roads/NavGraphKind.h"
#include "core/persistence/EditorPreObject.h"
#include "core/persistence/FileBlock.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/StreamedRecords.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Stream;
}  // namespace engine
class WorldObject;
using IdRemap = std::map<std::string, std::string>;

// What one read of the block worker fills from the record's block.
enum class LoadKind : std::int32_t {
    None = 0,    // skipped
    Object = 1,  // an object's own data, into its new instance
    Graph = 2,   // a piece of a road graph, through the pool copy of the kind
    Baked = 3,   // prebuilt GPS data, through the pool copy of the kind
};

// One read of the block worker, into the target (the new instance, or the pool copy of the kind).
struct LoadRequest {
    LoadKind kind = LoadKind::None;
    RecordPtr record;
    engine::Ref<WorldObject> target;
    NavGraphKind graphKind = NavGraphKind::None;
    engine::Vector2Int cell;
};

// Owns the open map file of the scene: opens "map.dat" of the current map (in the editor a working
// copy "Temp map.dat" in the temporary-cache folder, copied back only by a successful save), hands
// out blocks to their owners, runs the loading routine and the editor's save. It also keeps the
// placed objects: every record (`preObjects`) with an index of 250 m cells, the instances made from
// the catalogue templates (`loadedObjects`), and the block worker that fills queued instances, graph
// pieces and prebuilt GPS data from their blocks while the frame goes on.
//
// The main block, in order (each section is written and read by the functions named here):
//   1. free list   sized block: int64 length, int32 n, n x {int64 pos, int64 length}   (MapFile)
//   2. objects     int32 m, m records                               (writeObjectSection / records step)
//   3. terrain     int32 c, c x {int32 x, int32 y, int64 pos, int64 length}  (TerrainManager)
//   4. camera      7 x float32, only when saved with an editor camera   (EditorCamera)
//
// Loading modes: file mode (the game or the editor reads the map file), prebuilt mode (the
// application's loadFinal: instances and records come from the three stored lists, the file is not
// read) and authoring mode (`authoring` set: every object is instantiated at once and recorded in
// the lists, editor parts are stripped, road meshes merged and the main graphs exported).
//
// Threads: everything is frame-thread work except objectsInArea, requestGraphLoad and
// requestBakedLoad (any thread) and the block worker. Locks: the cell index, the pool, the read
// queue and the map file (the file lock is never taken while the queue or pool lock is held by the
// same code path, except pool then queue when a request is served).
class WorldMapStore : public engine::Cloneable<WorldMapStore>, public engine::SingleInstance<WorldMapStore> {
public:
    static constexpr const char* mapFileName = "map.dat";
    static constexpr const char* workingCopyName = "Temp map.dat";
    static constexpr const char* scratchName = "temp.dat";
    // Edge of an index cell, metres.
    static constexpr float mapStep = 250.0f;

    WorldMapStore();
    WorldMapStore(const WorldMapStore& other);
    ~WorldMapStore() override;
    const char* typeName() const override { return "WorldMapStore"; }

    // The version this build writes, and the highest file version it opens.
    std::int32_t version = 1;
    bool debug = false;
    // The scene is being prepared by the map builder rather than played.
    bool authoring = false;
    // The open file; shared with the terrain reads that may still run on the worker.
    std::shared_ptr<MapFile> file;
    // When set, the map folder to use instead of the current map's (tools and tests).
    std::filesystem::path folder;
    // Every placed-object record of the open map, by id.
    EditorPreObjectTable preObjects;
    // The instance of each instantiated id.
    std::map<std::string, engine::Ref<WorldObject>> loadedObjects;
    // Set when loading starts: false in authoring mode. Read by the threads that request graph pieces.
    std::atomic<bool> isPlaying{true};
    bool finishedLoad = false;
    // The message that ended the last load early ("Invalid file format", ...), empty otherwise.
    std::string loadError;
    // Why the last load ended without finishing, empty when it finished.
    std::string loadFailure() const {
        if (finishedLoad) return {};
        return loadError.empty() ? std::string("The map file could not be read") : loadError;
    }
    // The prebuilt state: filled in authoring mode, read back in prebuilt mode (parallel lists).
    std::vector<std::string> objectsKeys;
    std::vector<engine::Ref<WorldObject>> objectsValues;
    std::vector<EditorPreObject> preobjectValues;
    // The milliseconds clock that cuts record reading into slices (tests make it step); empty: steady.
    std::function<std::int64_t()> loadClock;

    // ---- seams ----
    // Save step: runs after the store has written the data of every instantiated object.
    std::function<void(WorldMapStore&)> saveLoadedObjects;
    // Loading: called for each record once it is in preObjects.
    std::function<void(EditorPreObject&)> recordLoaded;
    // Authoring: a road element lays its lines out again from their stored transforms (the road
    // element code installs it). Empty: nothing to rebuild.
    static std::function<void(WorldObject&)>& rebuildRoadLines();

    std::filesystem::path mapFolder() const;
    std::filesystem::path workingCopyPath() const;
    static bool isEditorMode();

    // ---- blocks ----
    void setStream(std::unique_ptr<engine::Stream> stream);
    engine::BinaryReader* streamReader() const { return file->reader(); }
    engine::BinaryWriter* streamWriter() const { return file->writer(); }
    FileBlock allocateBlock(std::int64_t length) { return file->allocateBlock(length); }
    void freeBlock(FileBlock block) { file->freeBlock(block); }
    std::unique_ptr<BlockWriter> beginBlockRewrite(FileBlock oldBlock) { return file->beginBlockRewrite(oldBlock); }
    FileBlock writeBlock(BlockWriter& block) { return file->writeBlock(block); }
    void compactFreeList() { file->compactFreeList(); }
    std::string freeListText() const { return file->freeListText(); }
    // Replaces one object's block with what `writeData` writes and updates its record. An exception
    // from writeData is logged and what was written is kept. False when the id has no record.
    bool saveObjectData(const std::string& id, const std::function<void(engine::BinaryWriter&)>& writeData,
                        engine::Vector3D worldPos, const engine::Bounds& worldBounds, const std::string& name = {});
    // The same for an instance, which writes its own record; nothing for an instance whose data was
    // never read (its block stays as it is).
    bool saveObjectData(WorldObject* object);

    // ---- records and the cell index ----
    static engine::Vector2Int cellOf(engine::Vector3 position);
    // Every record filed in the cells from cellOf(min) to cellOf(max), both included (x outer, z
    // inner, filing order within a cell): a superset of the records in the box. Any thread.
    std::vector<RecordPtr> objectsInArea(engine::Vector3D min, engine::Vector3D max);
    void fileInCellIndex(const RecordPtr& record);
    // The same for a run of records, in order, under one taking of the index lock.
    void fileInCellIndex(std::span<const RecordPtr> records);
    // Null for an empty or unknown id.
    RecordPtr getRecord(const std::string& id) const;

    // ---- instances ----
    // The catalogue template of a kind ("Editor/Objects" in the editor, "Editor/Final" otherwise),
    // built on first use. Once the folder's kinds are known (from an earlier open in this process,
    // while no template was registered since) only the kinds the map names are built.
    WorldObject* findTemplate(const std::string& uid);
    // A new, switched-off copy of the template registered under `id` (a new uid when empty); null
    // when the template is missing or the id has an instance already.
    WorldObject* instantiate(WorldObject* tpl, std::string id = {});
    // An instance filled from the record's block: queued (the block worker reads it and the frame
    // thread activates it) or at once.
    WorldObject* instantiateFromPre(const RecordPtr& record, bool queued);
    // The instance of an id, made and filled at once when only the record exists.
    WorldObject* findLoadedObject(const std::string& id);
    // A new object on the map (editor placement, copies), read back through its own record.
    WorldObject* placeNewObject(WorldObject* tpl, engine::Vector3 position, engine::Quaternion rotation, std::string id = {});
    // Destroys an instance and gives its record back to the streamer (the editor saves it first).
    void removeObject(WorldObject* instance);
    // Removes an object from the map altogether: record, cell index, streamer, block and instance.
    void deleteRecord(const RecordPtr& record);
    IdRemap makeIdRemap(const std::vector<WorldObject*>& objects);
    // The editor's copy of objects: each object and what it needs (`collectInto`, a road brings the
    // owners of its pieces) gets a new object of its template at its pose, filled from its record
    // written with the id remap, so links between the copied objects point at the copies. Answers the
    // copies in the order of the copied set (an object whose template is missing is skipped, logged).
    std::vector<WorldObject*> duplicateObjects(const std::vector<WorldObject*>& objects);

    // ---- streaming ----
    // Which records wait out of the scene and which instances are tracked for unloading; the object
    // streamer reads it on its loop (any thread) and posts its decisions back as streamIn/streamOut.
    StreamedRecords& streamed() { return *streamed_; }
    const std::shared_ptr<StreamedRecords>& streamedShared() const { return streamed_; }
    // A decision to load a record that was waiting: instantiated (read by the block worker), or in
    // prebuilt mode its kept instance switched on. Dropped when the record was deleted or replaced
    // meanwhile. Frame thread.
    void streamIn(const RecordPtr& record);
    // A decision to unload a tracked instance: destroyed and its record waiting again (prebuilt mode:
    // switched off); an important instance stays in the scene, no longer tracked. Frame thread.
    void streamOut(WorldObject* instance);

    // ---- block worker ----
    // Has the record's graph piece (or prebuilt GPS data) read into the pool copy of its kind; the
    // completion is reported to the main graph of the kind (or the GPS block) also when nothing could
    // be read. Any thread.
    void requestGraphLoad(NavGraphKind kind, const RecordPtr& record, engine::Vector2Int cell);
    void requestBakedLoad(const RecordPtr& record, engine::Vector2Int cell);
    // The hidden copy of a kind that serves graph and GPS reads; frame thread. Every read into it (the
    // block worker's and one made at once on a requesting thread) runs under the map file's lock, so
    // the one copy is never filled by two threads at once.
    WorldObject* poolInstance(const std::string& uid);
    std::size_t queuedRequests();
    // Stops and joins the block worker (scene unload, destruction); frame thread.
    void stopWorker();

    // ---- loading ----
    // Opens the map's file (the working copy in the editor, read-only in play); false when none.
    bool openMapFile();
    // The loading routine: each step does a share of opening the map and yields its progress text.
    // Holds the file lock from "Start Loading" to "Finish" (released also when dropped early).
    engine::Generator<std::string> openMapProgress();
    // Runs the loading routine to its end; true when the map loaded.
    bool loadMap();

    // ---- saving (editor) ----
    // Saves the whole map into the working copy, then copies it over "map.dat" atomically. True on
    // success; a failure leaves "map.dat" as it was.
    bool save();

    // ---- main block sections ----
    void writeObjectSection(engine::BinaryWriter& writer, std::int32_t version);
    void writeTerrainSection(engine::BinaryWriter& writer, std::int32_t version);
    void readTerrainSection(engine::BinaryReader& reader, std::int32_t fileVersion);
    void writeCameraSection(engine::BinaryWriter& writer, std::int32_t version);
    void readCameraSection(engine::BinaryReader& reader, std::int32_t fileVersion);

    void awake() override { claimInstance(); }
    void start() override;
    void onEnable() override { workerEnabled_ = true; }
    void onDisable() override { workerEnabled_ = false; }
    void onDestroy() override;

private:
    void failLoad(const std::string& message);
    void saveSteps();
    bool saveRecordData(EditorPreObject& record, const std::function<void(engine::BinaryWriter&)>& writeData,
                        const std::function<void()>& written, const std::string& name);
    // A run of records of the object section, in file order: each filed, and instantiated or handed
    // to the streamer.
    // The run's pointers are used up.
    void takeRecords(std::span<RecordPtr> records);
    void readPrebuiltState();
    void optimiseObjects();
    void mergeRoadMeshes();
    void exportGraphs();
    // Reads the record's block into the object at once (under the file lock); errors are logged.
    void readNow(WorldObject& object, const RecordPtr& record, const std::function<void(WorldObject&, engine::BinaryReader&)>& read);
    void serveRequest(LoadRequest request);
    void enqueue(LoadRequest request);
    static void reportDone(const LoadRequest& request);
    void requestPiece(LoadRequest request);
    void loadWorker(engine::WorkerThread::Context& context);
    // Instances whose read is queued: destroying them waits for the read (see removeObject).
    void destroyInstance(WorldObject* instance);
    void removeFromIndex(const RecordPtr& record);
    // Tracks a new instance for unloading, under the stream root so that it moves at an origin shift.
    void trackInstance(WorldObject* instance);
    bool prebuiltMode() const;

    std::shared_ptr<StreamedRecords> streamed_ = std::make_shared<StreamedRecords>();

    // The terrain section as read, kept for a scene without a terrain manager.
    std::vector<std::uint8_t> keptTerrainSection_;

    std::mutex cellIndexLock_;
    std::unordered_map<engine::Vector2Int, std::vector<RecordPtr>> cellIndex_;

    // The kinds looked up so far (a kind without a template maps to null).
    std::unordered_map<std::string, engine::Ref<WorldObject>> templatesByUid_;
    // A map's records name a few dozen kinds, interleaved: a loading run looks each record's kind
    // up in a small open-addressed copy of templatesByUid_ first. Emptied whenever findTemplate
    // files a kind, so it never holds a template that the table no longer gives.
    struct KindSlot {
        std::string uid;
        engine::Ref<WorldObject> tpl;
        bool used = false;
    };
    std::array<KindSlot, 256> kindSlots_;
    std::size_t kindsKept_ = 0;
    WorldObject* recordTemplate(const std::string& uid);
    void clearKindSlots();

    std::mutex poolLock_;
    std::map<std::string, engine::Ref<WorldObject>> instancePool_;

    std::mutex queueLock_;
    std::deque<LoadRequest> readQueue_;
    engine::AutoResetEvent queueSignal_;
    std::atomic<bool> workerEnabled_{false};
    std::atomic<bool> isDestroyed_{false};
    std::unique_ptr<engine::WorkerThread> worker_;
    // Frame thread: instances whose read is in the queue, and those to destroy once it is done.
    std::map<int, engine::Ref<WorldObject>> readsInFlight_;
    std::map<int, engine::Ref<WorldObject>> destroyAfterRead_;
};
