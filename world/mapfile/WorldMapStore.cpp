#include "world/mapfile/WorldMapStore.h"

#include "world/mapfile/MapLoadHost.h"

#include <algorithm>
#include <chrono>
#include <ctime>
#include <exception>

#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/runtime/GameUtils.h"
#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
#include "engine/core/Log.h"
#include "engine/io/FileStream.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/io/ReadError.h"
#include "engine/io/SpanReader.h"
#include "roads/GpsMapHost.h"
#include "world/mapfile/MapCatalog.h"
#include "core/runtime/MapOrigin.h"
#include "engine/core/Transform.h"
#include "world/objects/WorldObject.h"
#include "world/terrain/TerrainManager.h"

using engine::Log;

namespace {
// Smallest stored record: two empty strings, 3 doubles, 6 floats, 2 int64.
constexpr std::int64_t minRecordSize = 1 + 1 + 24 + 24 + 16;
constexpr std::int64_t cameraSectionSize = 7 * 4;
constexpr std::int64_t terrainEntrySize = 24;
}  // namespace

WorldMapStore::WorldMapStore() : file(std::make_shared<MapFile>()) {}

WorldMapStore::WorldMapStore(const WorldMapStore& o)
    : engine::Cloneable<WorldMapStore>(o), version(o.version), debug(o.debug), authoring(o.authoring),
      file(std::make_shared<MapFile>()), folder(o.folder), loadClock(o.loadClock) {}



bool WorldMapStore::isEditorMode() { return EditorSelection::editorRunning(); }

std::filesystem::path WorldMapStore::mapFolder() const {
    if (!folder.empty()) return folder;
    auto map = MapCatalog::getInstance().getCurrentMap();
    return map ? map->getFullPath() : std::filesystem::path();
}

std::filesystem::path WorldMapStore::workingCopyPath() const {
    return engine::Paths::temporaryCachePath() / workingCopyName;
}

void WorldMapStore::setStream(std::unique_ptr<engine::Stream> stream) { file->setStream(std::move(stream)); }

bool WorldMapStore::saveObjectData(const std::string& id, const std::function<void(engine::BinaryWriter&)>& writeData,
                                   engine::Vector3D worldPos, const engine::Bounds& worldBounds, const std::string& name) {
    auto it = preObjects.find(id);
    if (it == preObjects.end()) {
        Log::error("No record for object ", id, ": its data is not saved");
        return false;
    }
    EditorPreObject& record = *it->second;
    return saveRecordData(record, writeData, [&] {
        std::lock_guard<std::mutex> guard(cellIndexLock_);
        record.pos = worldPos;
        record.bounds = worldBounds;
    }, name);
}

bool WorldMapStore::saveRecordData(EditorPreObject& record, const std::function<void(engine::BinaryWriter&)>& writeData,
                                   const std::function<void()>& written, const std::string& name) {
    MapFile::StreamGuard guard(*file);
    auto w = beginBlockRewrite(record.block);
    try {
        if (writeData) writeData(w->writer);
    } catch (const std::exception& e) {
        Log::error(e.what());
    }
    written();
    record.block = writeBlock(*w);
    if (debug)
        Log::info("Saved ", name, " (", record.id, ") Block [", record.block.start(), "-", record.block.end(), "]");
    return true;
}

// ---- loading ----

bool WorldMapStore::openMapFile() {
    const std::filesystem::path cache = engine::Paths::temporaryCachePath();
    setStream(engine::FileStream::open(cache / scratchName, engine::FileStream::Mode::ReadWrite));
    file->path = cache / scratchName;
    if (host<AppHost>().loadFinal()) return file->isOpen();

    const std::filesystem::path mapPath = mapFolder() / mapFileName;
    if (mapFolder().empty() || !engine::FileSystem::isFile(mapPath)) {
        Log::error("Map file not found: ", mapPath.string());
        setStream(nullptr);
        return false;
    }
    std::unique_ptr<engine::FileStream> opened;
    std::filesystem::path openedPath = mapPath;
    if (isEditorMode()) {
        // The editor works on a copy; only a successful save replaces the map file.
        openedPath = workingCopyPath();
        if (engine::FileSystem::copyFile(mapPath, openedPath))
            opened = engine::FileStream::open(openedPath, engine::FileStream::Mode::ReadWrite);
    } else {
        // The game never writes the map.
        opened = engine::FileStream::open(mapPath, engine::FileStream::Mode::Read);
    }
    if (!opened) {
        setStream(nullptr);
        return false;
    }
    setStream(std::move(opened));
    file->path = openedPath;
    return true;
}

void WorldMapStore::failLoad(const std::string& message) {
    Log::error(message);
    loadError = message;
    // Nothing half-read may be saved over the map.
    setStream(nullptr);
}

namespace {
std::int64_t sliceMilliseconds() {
#ifdef CLOCK_MONOTONIC_COARSE
    timespec t{};
    if (clock_gettime(CLOCK_MONOTONIC_COARSE, &t) == 0) return std::int64_t(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
#endif
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}
}  // namespace

engine::Generator<std::string> WorldMapStore::openMapProgress() {
    Log::info("Loading: ", mapFolder().string());
    preObjects.clear();
    loadedObjects.clear();
    finishedLoad = false;
    loadError.clear();
    keptTerrainSection_.clear();
    isPlaying = !authoring;
    streamed_->setOpen(isPlaying);
    if (!isPlaying) {
        objectsKeys.clear();
        objectsValues.clear();
        preobjectValues.clear();
    }
    if (!openMapFile()) {
        loadError = "Cannot open the map file";
        co_yield std::string("Finish");
        co_return;
    }
    // The routine keeps the file it locked alive, so that dropping it after its store is gone still
    // unlocks a live lock.
    const std::shared_ptr<MapFile> opened = file;
    std::unique_lock<MapFile::Lock> hold(opened->lock());
    co_yield std::string("Start Loading");

    const bool prebuilt = isPlaying && host<AppHost>().loadFinal();
    engine::BinaryReader& r = *file->reader();
    std::string error;
    // Every step below that reads runs its reads here, so that a failure ends the routine with the
    // message (the file closed, finishedLoad unset) and nothing after it runs.
    auto attempt = [&](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            error = e.what();
        }
        if (!error.empty()) failLoad(error);
        return error.empty();
    };
    if (prebuilt) {
        readPrebuiltState();
        engine::MemoryStream none;
        engine::BinaryReader empty(none);
        if (!attempt([&] {
                if (TerrainManager::instance) TerrainManager::instance->readTerrainSection(empty, version);
            }))
            co_return;
        hold.unlock();
        co_yield std::string("Finish");
        finishedLoad = true;
        co_return;
    }

    if (!attempt([&] { file->readHeader(version); })) co_return;
    if (file->mainBlock.length >= 1) {
        r.seek(file->mainBlock.start());
        co_yield std::string("Loading Free Blocks");

        std::int32_t count = 0;
        // The rest of the main block is read in one go and the records are parsed from memory: a
        // map holds 100 000 of them, and a file read for each string costs more than its bytes.
        // The buffer is not zero-filled first: all of it is read over at once.
        std::unique_ptr<std::uint8_t[]> rest;
        std::int64_t restStart = 0, restLength = 0;
        if (!attempt([&] {
                file->readFreeList();
                count = r.readLength(minRecordSize);
                Log::info("Loading Objects ", count);
                preObjects.reserve(static_cast<std::size_t>(count));
                restStart = r.position();
                restLength = std::max<std::int64_t>(0, file->mainBlock.end() + 1 - restStart);
                if (restLength > r.remaining()) r.readBytes(restLength);  // throws the short read's error
                rest.reset(new std::uint8_t[static_cast<std::size_t>(restLength)]);
                r.readBytes(std::span<std::uint8_t>(rest.get(), static_cast<std::size_t>(restLength)));
            }))
            co_return;
        engine::SpanReader records(std::span<const std::uint8_t>(rest.get(), static_cast<std::size_t>(restLength)));
        // The clock is tested before each record, so it must cost little beside one: a slice of half
        // a second needs no finer clock than the system's tick.
        const auto clock = loadClock ? loadClock : &sliceMilliseconds;
        std::int32_t i = 0;
        // Records are made a few thousand at a time in one allocation; each shares its batch's
        // ownership, so a batch goes once the last of its records does.
        std::shared_ptr<std::vector<EditorPreObject>> batch;
        auto nextRecord = [&]() -> RecordPtr {
            if (!batch || batch->size() == batch->capacity()) {
                batch = std::make_shared<std::vector<EditorPreObject>>();
                batch->reserve(static_cast<std::size_t>(std::min<std::int32_t>(count - i, 4096)));
            }
            // Read in place: a record is 144 bytes, not worth a move each.
            EditorPreObject& record = batch->emplace_back();
            try {
                EditorPreObject::readRecord(records, file->fileVersion, record);
            } catch (...) {
                batch->pop_back();
                throw;
            }
            return RecordPtr(batch, &record);
        };
        if (count > 0) co_yield std::string("Loading Object 0 (0 %)");
        // Records are taken a run at a time (one lock of the index and of the streamer's tiles per
        // run); a run never outlasts its slice, and what was read before a damaged record is kept.
        constexpr std::size_t runLength = 256;
        std::vector<RecordPtr> run;
        run.reserve(runLength);
        while (i < count) {
            // About half a second of records per frame, so the loading screen keeps drawing; at
            // least one, so a slow clock still moves on.
            const std::int64_t started = clock();
            if (!attempt([&] {
                    try {
                        do {
                            run.push_back(nextRecord());
                            ++i;
                            if (run.size() == runLength) {
                                takeRecords(run);
                                run.clear();
                            }
                        } while (i < count && clock() - started <= 499);
                    } catch (...) {
                        takeRecords(run);
                        run.clear();
                        throw;
                    }
                    takeRecords(run);
                    run.clear();
                }))
                co_return;
            if (i < count) co_yield Log::concat("Loading Object ", i, " (", std::int64_t(i) * 100 / count, " %)");
        }
        co_yield std::string("Loading Terrains");

        if (!attempt([&] {
                r.seek(restStart + records.position());
                readTerrainSection(r, file->fileVersion);
            }))
            co_return;
        co_yield std::string("Loading Camera");

        if (!attempt([&] { readCameraSection(r, file->fileVersion); })) co_return;
    }
    co_yield std::string("Building GPS");

    host<GpsMapHost>().buildAllBlocks();
    if (!isPlaying) {
        co_yield std::string("Optimizing Objects");
        optimiseObjects();
        co_yield std::string("Building IA");
        exportGraphs();
    }
    hold.unlock();
    co_yield std::string("Finish");
    finishedLoad = true;
}

bool WorldMapStore::loadMap() {
    auto routine = openMapProgress();
    while (routine.next()) {
    }
    return finishedLoad;
}

// ---- sections ----

void WorldMapStore::writeObjectSection(engine::BinaryWriter& w, std::int32_t v) {
    w.writeInt32(static_cast<std::int32_t>(preObjects.size()));
    Log::info("Saving Objects ", preObjects.size());
    for (const auto& [id, record] : preObjects) record->save(w, v);
}

void WorldMapStore::writeTerrainSection(engine::BinaryWriter& w, std::int32_t v) {
    if (TerrainManager* t = TerrainManager::instance) {
        t->save(w, v);
    } else if (!keptTerrainSection_.empty()) {
        w.writeBytes(keptTerrainSection_);
    } else {
        w.writeInt32(0);
    }
}

void WorldMapStore::readTerrainSection(engine::BinaryReader& r, std::int32_t fileVersion) {
    if (TerrainManager* t = TerrainManager::instance) {
        t->readTerrainSection(r, fileVersion);
        return;
    }
    // No terrain in this scene: keep the section as it is for the next save.
    std::int64_t start = r.position();
    std::int32_t count = r.readLength(terrainEntrySize);
    r.skip(std::int64_t(count) * terrainEntrySize);
    std::int64_t end = r.position();
    r.seek(start);
    keptTerrainSection_ = r.readBytes(end - start);
}

void WorldMapStore::writeCameraSection(engine::BinaryWriter& w, std::int32_t v) {
    if (EditorCamera* cam = EditorCamera::instance) cam->save(w, v);
}

void WorldMapStore::readCameraSection(engine::BinaryReader& r, std::int32_t fileVersion) {
    EditorCamera* cam = EditorCamera::instance;
    if (!cam) return;
    // A map saved without a camera has no section: what follows the main block is another block.
    // The editor then starts over the player's start point, where the map's life is, if it has one.
    if (r.position() + cameraSectionSize > file->mainBlock.end() + 1) {
        for (const auto& [id, record] : preObjects)
            if (record && record->uid == "PlayerStart") {
                cam->transform()->setPosition(MapOrigin::worldToLocal(record->pos));
                break;
            }
        return;
    }
    cam->loadPose(r, fileVersion);
}

// ---- saving ----

void WorldMapStore::saveSteps() {
    if (!file->isOpen() || !file->writer()) throw MapFileError("No map file open");
    MapFile::StreamGuard guard(*file);
    engine::BinaryWriter& fw = *file->writer();
    fw.seek(0);
    fw.writeString(MapFile::signature);
    fw.writeInt32(version);
    file->fileVersion = version;
    const std::int64_t p = fw.position();
    fw.writeInt64(file->mainBlock.pos);
    fw.writeInt64(file->mainBlock.length);

    // Every block owner writes its new blocks before the main block is begun: the free list written
    // into the main block must already hold every range these writes free.
    for (auto& [id, instance] : loadedObjects) saveObjectData(instance.get());
    if (saveLoadedObjects) saveLoadedObjects(*this);
    if (TerrainManager* t = TerrainManager::instance) t->saveTiles();

    auto w = beginBlockRewrite(file->mainBlock);
    const std::int64_t q = file->writeFreeListSection(w->writer);
    const std::size_t capacity = file->freeBlocks.size();
    writeObjectSection(w->writer, version);
    writeTerrainSection(w->writer, version);
    writeCameraSection(w->writer, version);
    file->mainBlock = writeBlock(*w);
    compactFreeList();
    Log::info("Saving Free Blocks: ", freeListText());
    // Allocation and compaction only shorten the list; a longer one would run into the records.
    if (file->freeBlocks.size() > capacity) throw MapFileError("The free list outgrew its section");
    fw.seek(file->mainBlock.start() + q);
    fw.writeInt32(static_cast<std::int32_t>(file->freeBlocks.size()));
    for (const FileBlock& b : file->freeBlocks) {
        fw.writeInt64(b.pos);
        fw.writeInt64(b.length);
    }
    fw.seek(p);
    fw.writeInt64(file->mainBlock.pos);
    fw.writeInt64(file->mainBlock.length);
    Log::info("Saving Main Block [", file->mainBlock.start(), "-", file->mainBlock.end(), "]");
    if (!fw.ok() || !file->stream()->flush()) throw MapFileError("Writing the map file failed");
    if (auto* fs = dynamic_cast<engine::FileStream*>(file->stream()); fs && fs->failed())
        throw MapFileError("Writing the map file failed");
}

bool WorldMapStore::save() {
    Log::info("Saving: ", mapFolder().string());
    try {
        saveSteps();
        // A built-in map stays as shipped (its folder is the game's content): what the editor made
        // of it goes to a new user map in the data folder, which the editor goes on with.
        if (folder.empty())
            if (auto map = MapCatalog::getInstance().getCurrentMap(); map && map->isBuiltIn())
                if (!MapCatalog::getInstance().userCopyOf(*map)) throw MapFileError("Cannot make a user map for " + map->name);
        const std::filesystem::path target = mapFolder() / mapFileName;
        // The map file is replaced only by a complete copy (a temporary file renamed over it).
        if (!file->path.empty() && file->path != target && !engine::FileSystem::copyFile(file->path, target))
            throw MapFileError("Cannot replace " + target.string());
    } catch (const std::exception& e) {
        Log::error(e.what());
        host<MapLoadHost>().showToast("Save failed!", 5.0f);
        return false;
    }
    host<MapLoadHost>().showToast("Save successful!", 5.0f);
    return true;
}
