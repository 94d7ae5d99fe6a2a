#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Generator.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Bounds.h"
#include "engine/math/Vector3D.h"
#include "world/mapfile/EditorPreObject.h"
#include "world/mapfile/FileBlock.h"
#include "world/mapfile/MapFile.h"

namespace engine {
class BinaryReader;
class BinaryWriter;
class Stream;
}  // namespace engine

// Owns the open map file of the scene: opens "map.dat" of the current map (in the editor a working
// copy "Temp map.dat" in the temporary-cache folder, copied back only by a successful save), hands
// out blocks to their owners, runs the loading routine and the editor's save.
//
// The main block, in order (each section is written and read by the functions named here, so the
// placed-object store can take over its own section without touching the others):
//   1. free list   sized block: int64 length, int32 n, n x {int64 pos, int64 length}   (MapFile)
//   2. objects     int32 m, m records                               (writeObjectSection / records step)
//   3. terrain     int32 c, c x {int32 x, int32 y, int64 pos, int64 length}  (TerrainManager)
//   4. camera      7 x float32, only when saved with an editor camera   (EditorCamera)
class WorldMapStore : public engine::Cloneable<WorldMapStore>, public engine::SingleInstance<WorldMapStore> {
public:
    static constexpr const char* mapFileName = "map.dat";
    static constexpr const char* workingCopyName = "Temp map.dat";
    static constexpr const char* scratchName = "temp.dat";

    WorldMapStore();
    WorldMapStore(const WorldMapStore& other);
    const char* typeName() const override { return "WorldMapStore"; }

    // The version this build writes, and the highest file version it opens.
    std::int32_t version = 1;
    bool debug = false;
    // The open file; shared with the terrain reads that may still run on the worker.
    std::shared_ptr<MapFile> file;
    // When set, the map folder to use instead of the current map's (tools and tests).
    std::filesystem::path folder;
    // Every placed-object record of the open map, by id.
    std::map<std::string, EditorPreObject> preObjects;
    bool finishedLoad = false;
    // The message that ended the last load early ("Invalid file format", ...), empty otherwise.
    std::string loadError;

    // ---- seams for the placed-object store ----
    // Save step: writes the data of every instantiated object into a new block (saveObjectData).
    std::function<void(WorldMapStore&)> saveLoadedObjects;
    // Loading: called for each record once it is in preObjects (cell index, streamer, important
    // objects).
    std::function<void(EditorPreObject&)> recordLoaded;
    // "Save successful!" and "Save failed!" (5 seconds); the toast screen installs itself here.
    static std::function<void(const std::string& text, float seconds)>& showToast();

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
    void onDestroy() override;

private:
    void failLoad(const std::string& message);
    void saveSteps();
    // The terrain section as read, kept for a scene without a terrain manager.
    std::vector<std::uint8_t> keptTerrainSection_;
};
