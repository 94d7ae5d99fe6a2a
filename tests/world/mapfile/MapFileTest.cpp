/*
 * These tests check how a map file hands out, frees and merges byte ranges, what it refuses on
 * opening, and what a save followed by a reload preserves. The allocator tests work on a bare
 * MapFile over memory, while the later ones drive a WorldMapStore on a real folder. MapFolder
 * builds that scene, and EditorMap extends it with terrain and a camera. The free list is the
 * shared state throughout: rewriting a block puts its old range there, the next allocation may
 * take it, and a save stores the list in the main block. Reload tests close the first world before
 * a second one opens the same folder.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "core/runtime/GameUtils.h"
#include "core/runtime/MainThreadDispatcher.h"
#include "editor/EditorCamera.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/io/FileStream.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/Paths.h"
#include "engine/render/Terrain.h"
#include "tests/support/TestWorld.h"
#include "world/mapfile/MapFile.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/terrain/TerrainManager.h"
#include "world/terrain/TerrainTemplate.h"

using namespace engine;

namespace {

// A file of `length` zero bytes behind a valid header, in memory.
std::unique_ptr<MapFile> memoryFile(std::int64_t length) {
    // The length is that of the whole stream, so with 1000 the first block that fits no free range
    // starts at offset 1000.
    auto f = std::make_unique<MapFile>();
    f->setStream(std::make_unique<MemoryStream>(std::vector<std::uint8_t>(static_cast<std::size_t>(length))));
    return f;
}

// Both ends of a range are inclusive: {100, 199} is 100 bytes, which is why a request for 100
// bytes uses it up exactly.
std::vector<FileBlock> blocks(std::initializer_list<std::pair<std::int64_t, std::int64_t>> ranges) {
    std::vector<FileBlock> out;
    for (auto [s, e] : ranges) out.push_back(FileBlock::fromRange(s, e));
    return out;
}

}  // namespace

// Each case starts with a fresh file and a given free list, then checks both the block handed out
// and the list left behind. The list must be checked too, because a correct block with an
// unshortened range would be handed out twice.
TEST(MapFileAllocatorTest, FirstFitExactFitTailsAndEndOfFile) {
    struct Case {
        const char* what;
        std::vector<FileBlock> before;
        std::int64_t request;
        FileBlock expected;
        std::vector<FileBlock> after;
    };
    // Taking 40 bytes from 100-199 yields position 100 and leaves 140-199. In the fourth case
    // 24-33 is skipped because it holds 10 bytes, and 100-199 wins over the tighter 300-349
    // because it comes earlier in the list.
    const Case cases[] = {
        {"zero length", blocks({{100, 199}}), 0, {}, blocks({{100, 199}})},
        {"exact fit removes the range", blocks({{100, 199}, {300, 349}}), 100, {100, 100}, blocks({{300, 349}})},
        {"a longer range keeps its tail", blocks({{100, 199}}), 40, {100, 40}, blocks({{140, 199}})},
        {"first fit in list order, not best fit", blocks({{24, 33}, {100, 199}, {300, 349}}), 40, {100, 40},
         blocks({{24, 33}, {140, 199}, {300, 349}})},
        {"nothing fits: end of file", blocks({{24, 33}}), 40, {1000, 40}, blocks({{24, 33}})},
    };
    for (const Case& c : cases) {
        auto f = memoryFile(1000);
        f->freeBlocks = c.before;
        EXPECT_EQ(f->allocateBlock(c.request), c.expected) << c.what;
        EXPECT_EQ(f->freeBlocks, c.after) << c.what;
    }
    // Nothing is written between these two requests, so the stream is still 1000 bytes long at the
    // second. The allocator has to remember the end it has already promised: 1000 + 10 = 1010.
    auto f = memoryFile(1000);
    FileBlock a = f->allocateBlock(10), b = f->allocateBlock(10);
    EXPECT_EQ(a, (FileBlock{1000, 10}));
    EXPECT_EQ(b, (FileBlock{1010, 10})) << "two end-of-file blocks before any write never overlap";
}

TEST(MapFileAllocatorTest, CompactionMergesAdjacentSortsWideGapsAndTruncatesOnce) {
    {
        auto f = memoryFile(1000);
        // The list is deliberately out of order, so merging needs a sort first. Then 199 meets 200
        // and 299 meets 300, giving 100-399, while bytes 400 to 500 are in use and keep 501-599
        // apart. No range reaches byte 999, so the file keeps its length.
        f->freeBlocks = blocks({{300, 399}, {100, 199}, {200, 299}, {501, 599}});
        f->compactFreeList();
        EXPECT_EQ(f->freeBlocks, blocks({{100, 399}, {501, 599}})) << "only exactly adjacent ranges merge";
        EXPECT_EQ(f->freeListText(), "[100-399] [501-599] ");
        EXPECT_EQ(f->stream()->length(), 1000);
    }
    {
        auto f = memoryFile(1000);
        // 900-999 ends on the last byte of the file and is cut off. 700-799 stays listed, because
        // bytes 800 to 899 still lie between it and the new end.
        f->freeBlocks = blocks({{900, 999}, {700, 799}});
        f->compactFreeList();
        EXPECT_EQ(f->stream()->length(), 900) << "the trailing range is cut off the file";
        EXPECT_EQ(f->freeBlocks, blocks({{700, 799}})) << "at most one cut per call";
    }
    {
        auto f = memoryFile(1000);
        // The two far positions differ by exactly 2^32, so a difference narrowed to 32 bits would
        // be 0 and they would look equal. far - 100 is above 2^31, so the same narrowing would
        // turn it negative and sort it wrongly.
        const std::int64_t far = (std::int64_t(1) << 31) + 5000;
        f->freeBlocks = {FileBlock::fromPosLength(far + (std::int64_t(1) << 32), 10), FileBlock::fromPosLength(far, 10),
                        FileBlock::fromPosLength(100, 10)};
        f->compactFreeList();
        ASSERT_EQ(f->freeBlocks.size(), 3u);
        EXPECT_EQ(f->freeBlocks[0].pos, 100);
        EXPECT_EQ(f->freeBlocks[1].pos, far);
        EXPECT_EQ(f->freeBlocks[2].pos, far + (std::int64_t(1) << 32)) << "positions compare in 64 bits";
    }
}

// Covers the begin, fill and write cycle of a block. An empty old block means there is nothing to
// free, and an empty buffer gives an empty block without growing the file.
TEST(MapFileAllocatorTest, WriteBlockStoresWholeBuffersAndRewritesFreeTheOldBlock) {
    auto f = memoryFile(MapFile::headerSize);
    auto empty = f->beginBlockRewrite({});
    EXPECT_EQ(f->writeBlock(*empty), FileBlock{}) << "an empty buffer writes nothing";
    EXPECT_EQ(f->stream()->length(), MapFile::headerSize);

    // Four bytes with an empty free list go to the end of the file, which is right behind the
    // 24-byte header.
    auto w = f->beginBlockRewrite({});
    w->writer.writeInt32(0x11223344);
    FileBlock a = f->writeBlock(*w);
    EXPECT_EQ(a, (FileBlock{24, 4}));
    // The old range goes on the free list when the rewrite begins, not when it is written. Another
    // allocation made between the two calls could therefore take it.
    auto w2 = f->beginBlockRewrite(a);
    EXPECT_EQ(f->freeBlocks, std::vector<FileBlock>{a});
    w2->writer.writeInt32(7);
    EXPECT_EQ(f->writeBlock(*w2), a) << "a block may land in its own old range";
    EXPECT_TRUE(f->freeBlocks.empty());
    // Reading at offset 24 shows that the 7 really replaced the earlier value in place, and not
    // just that the returned block looks right.
    f->reader()->seek(24);
    EXPECT_EQ(f->reader()->readInt32(), 7);
}

// ---- header and free list on disk ----

namespace {

// The world is declared first because the folder's initializer asks it for the data directory, and
// members are initialized in declaration order.
struct MapFolder {
    test::TestWorld w;
    std::filesystem::path folder = w.dataDir() / "Map 1";
    GameObject* root = nullptr;
    WorldMapStore* store = nullptr;
    EditorSelection* selection = nullptr;

    // The empty map is on disk before the store exists, and the store learns its folder here, so a
    // test can call loadMap straight away. Nothing is loaded by the constructor.
    explicit MapFolder(bool editor = true) {
        FileSystem::createDirectories(folder);
        MapFile::writeEmptyMap(folder / "map.dat");
        root = w.create("Map");
        root->addComponent<MainThreadDispatcher>();
        selection = root->addComponent<EditorSelection>();
        selection->isEditor = editor;
        store = root->addComponent<WorldMapStore>();
        store->folder = folder;
    }
    std::filesystem::path mapPath() const { return folder / "map.dat"; }
    // The result of the read is dereferenced unchecked, so the map file has to exist when this is
    // called.
    std::vector<std::uint8_t> mapBytes() const { return *FileSystem::readAllBytes(mapPath()); }

    // Writes a raw map: header naming a main block that holds a free-list section and no records.
    void writeRaw(const std::function<void(BinaryWriter&)>& mainBlock, std::int32_t version = 1,
                  const char* signature = "KWY") {
        // The main block is built in a stream of its own because the header in front of it needs
        // its length.
        MemoryStream body;
        BinaryWriter bw(body);
        mainBlock(bw);
        auto bytes = body.takeBytes();
        MemoryStream file;
        BinaryWriter fw(file);
        // The header is 24 bytes: the signature with its length prefix takes 4, the version 4, and
        // the main block's position and length 8 each. That is why the main block's position is
        // given as 24, or as 0 when there is no block.
        fw.writeString(signature);
        fw.writeInt32(version);
        fw.writeInt64(bytes.empty() ? 0 : 24);
        fw.writeInt64(static_cast<std::int64_t>(bytes.size()));
        fw.writeBytes(bytes);
        for (int i = 0; i < 400; ++i) fw.writeByte(0);  // room for the ranges the free lists name
        FileSystem::writeAllBytes(mapPath(), file.bytes());
    }
};

// The count is passed separately from the entries so that a test can make the two disagree. Each
// entry is a position and a length, 16 bytes together, and the section is enclosed in a sized
// block whose size is settled once the entries are written.
void freeListSection(BinaryWriter& w, std::int32_t count, std::vector<std::pair<std::int64_t, std::int64_t>> entries) {
    std::int64_t s = GameUtils::beginSizedBlock(w);
    w.writeInt32(count);
    for (auto [p, l] : entries) {
        w.writeInt64(p);
        w.writeInt64(l);
    }
    GameUtils::endSizedBlock(w, s);
    w.writeInt32(0);  // records
    w.writeInt32(0);  // terrain cells
}

}  // namespace

// One case has a wrong last letter in the signature, the other a version one above the supported
// 1. Both must leave the store closed, so that a later save fails and the bytes on disk stay as
// they were.
TEST(MapFileOpenTest, BadSignatureOrNewerVersionStopsAndChangesNothing) {
    struct Case {
        const char* signature;
        std::int32_t version;
        const char* message;
    };
    for (const Case& c : {Case{"KWX", 1, "Invalid file format"}, Case{"KWY", 2, "File version greater app version"}}) {
        MapFolder m;
        m.writeRaw([](BinaryWriter& w) { freeListSection(w, 0, {}); }, c.version, c.signature);
        auto before = m.mapBytes();
        EXPECT_FALSE(m.store->loadMap());
        EXPECT_EQ(m.store->loadError, c.message);
        EXPECT_TRUE(m.w.logContains(c.message));
        EXPECT_FALSE(m.store->file->isOpen()) << "nothing half-read can be saved over the map";
        EXPECT_FALSE(m.store->save());
        EXPECT_EQ(m.mapBytes(), before) << c.message;
    }
}

// A main block named at the very end of the range of positions: its last byte is past what a
// 64-bit position holds, and the message that refuses it must still be worked out safely.
TEST(MapFileOpenTest, AMainBlockAtTheEndOfAllPositionsIsRefused) {
    MapFolder m;
    MemoryStream file;
    BinaryWriter fw(file);
    fw.writeString("KWY");
    fw.writeInt32(1);
    // With length 2 the last byte would be at 2^63, one more than a signed 64-bit value can hold,
    // so adding position and length overflows. The file itself ends after these 24 header bytes.
    fw.writeInt64(std::numeric_limits<std::int64_t>::max());
    fw.writeInt64(2);
    FileSystem::writeAllBytes(m.mapPath(), file.bytes());
    EXPECT_FALSE(m.store->loadMap());
    EXPECT_TRUE(m.w.logContains("lies beyond the end of the file")) << ::testing::PrintToString(m.w.log().lines());
}

TEST(MapFileOpenTest, DamagedFreeListsAreRefused) {
    struct Case {
        const char* what;
        std::int32_t count;
        std::vector<std::pair<std::int64_t, std::int64_t>> entries;
    };
    // The file is under 500 bytes long, so 1000 entries of 16 bytes cannot be there and a length
    // of 2^20 runs past the end. 8 with length 30 covers 8-37 and hits the header, 150-199 and
    // 180-229 share twenty bytes, and 30-39 falls inside the main block that starts at 24.
    const Case cases[] = {
        {"count beyond the section", 1000, {{100, 10}}},
        {"negative count", -1, {}},
        {"range beyond the end of the file", 1, {{100, 1 << 20}}},
        {"range over the header", 1, {{8, 30}}},
        {"negative length", 1, {{100, -5}}},
        {"overlapping ranges", 2, {{150, 50}, {180, 50}}},
        {"range over the main block", 1, {{30, 10}}},
    };
    for (const Case& c : cases) {
        MapFolder m;
        m.writeRaw([&](BinaryWriter& w) { freeListSection(w, c.count, c.entries); });
        EXPECT_FALSE(m.store->loadMap()) << c.what;
        EXPECT_EQ(m.store->loadError, "Invalid file format") << c.what;
        // A refused list must not leave its earlier entries behind: the first range of the
        // overlapping pair is valid on its own.
        EXPECT_TRUE(m.store->file->freeBlocks.empty()) << c.what;
    }
    // The counterpart that must load: 150-199 and 200-219 touch without overlapping. They also
    // stay two entries, so loading does not merge them.
    MapFolder ok;
    ok.writeRaw([](BinaryWriter& w) { freeListSection(w, 2, {{150, 50}, {200, 20}}); });
    EXPECT_TRUE(ok.store->loadMap());
    EXPECT_EQ(ok.store->file->freeListText(), "[150-199] [200-219] ");
}

TEST(MapFileOpenTest, NeverSavedMapLoadsEmptyAndItsFirstSaveWritesTheCurrentVersion) {
    MapFolder m;
    // The load is driven by hand, one progress text per step, so the test sees the exact sequence.
    // A map without a main block goes through no object or terrain stage.
    auto routine = m.store->openMapProgress();
    std::vector<std::string> texts;
    while (routine.next()) texts.push_back(routine.value());
    EXPECT_EQ(texts, (std::vector<std::string>{"Start Loading", "Building GPS", "Finish"}));
    EXPECT_TRUE(m.store->finishedLoad);
    EXPECT_EQ(m.store->file->fileVersion, 0);
    ASSERT_TRUE(m.store->save());
    EXPECT_TRUE(m.w.logContains("Save successful!"));
    // A second MapFile reads the header from disk, so the check does not rest on what the store
    // holds in memory.
    MapFile check;
    check.setStream(FileStream::open(m.mapPath(), FileStream::Mode::Read));
    check.readHeader(1);
    EXPECT_EQ(check.fileVersion, 1);
    EXPECT_GT(check.mainBlock.length, 0);
}

// ---- save and reload ----

namespace {

// A scene with a map store, a terrain manager on small tiles and an editor camera.
struct EditorMap : MapFolder {
    TerrainManager* terrain = nullptr;
    EditorCamera* camera = nullptr;

    // The base class has already made a map in the world's own data directory. Passing a directory
    // redirects the store to it, and that directory must already hold a map.dat, since none is
    // written here.
    explicit EditorMap(const std::filesystem::path& dir = {}) {
        if (!dir.empty()) {
            folder = dir;
            store->folder = dir;
        }
        GameObject* t = w.create("Terrain");
        TerrainTemplate::Settings s;
        s.size = {100, 50, 100};
        s.heightmapResolution = 33;
        s.alphamapResolution = 16;
        s.layers = 2;
        // The object is inactive while the manager is added and configured, so the manager wakes
        // with its template and pool size already set.
        t->setActive(false);
        terrain = t->addComponent<TerrainManager>();
        terrain->templateObject = TerrainTemplate::build(s);
        terrain->poolSize = 4;
        terrain->viewDistance = -1.0f;  // the test places tiles itself
        t->setActive(true);
        camera = w.create("EditorCamera")->addComponent<EditorCamera>();
        w.step(1);
    }

    // An object with an opaque data block.
    void addObject(const std::string& id, std::vector<std::uint8_t> data) {
        // An unknown id creates a record with an empty block. A known id reuses the record, and
        // its old block is freed by the rewrite below before the new one replaces it.
        EditorPreObject& r = store->preObjects[id];
        r.id = id;
        r.uid = "Kind" + id;
        r.pos = {1.5, 2.25, -3.0};
        r.bounds = Bounds({1, 2, 3}, {4, 5, 6});
        auto bw = store->beginBlockRewrite(r.block);
        bw->writer.writeBytes(data);
        r.block = store->writeBlock(*bw);
    }
    std::vector<std::uint8_t> blockBytes(const FileBlock& b) {
        MapFile::StreamGuard g(*store->file);
        // A block of length zero reads no bytes and gives an empty vector, which is what an object
        // without data compares equal to.
        store->file->reader()->seek(b.pos);
        return store->file->reader()->readBytes(b.length);
    }
};

}  // namespace

TEST(MapSaveTest, ObjectsTerrainAndCameraSurviveSaveAndReload) {
    test::TempDir dir;
    MapFile::writeEmptyMap(dir / "map.dat");
    // The three sizes cover a small block, one of 300 bytes, and an object with no data at all,
    // which must come back as a record with an empty block.
    std::map<std::string, std::vector<std::uint8_t>> data = {{"A", {1, 2, 3}}, {"B", std::vector<std::uint8_t>(300, 9)},
                                                             {"C", {}}};
    {
        // The inner scope destroys this world and its store before the second one opens the same
        // folder, so what is checked below can come from the file alone.
        EditorMap m(dir.path());
        ASSERT_TRUE(m.store->loadMap());
        for (auto& [id, bytes] : data) m.addObject(id, bytes);
        TerrainTile* tile = m.terrain->ensureTile({1, -1});
        ASSERT_NE(tile, nullptr);
        Array2D<float> h = tile->data()->getHeights(0, 0, 33, 33);
        // The array is indexed by row and then column, while getHeights takes x before y. The
        // sample set at (4, 7) is therefore read back with getHeights(7, 4, 1, 1).
        h(4, 7) = 0.75f;
        tile->data()->setHeights(0, 0, h);
        tile->addTree(0.5f, 0.25f, 1, 1.1f);
        // The flag marks the tile as having data to write. The tile at {2, -1} is left unflagged,
        // so the save counts it among the two terrains but gives it no block.
        tile->dirtData = true;
        m.terrain->ensureTile({2, -1});
        m.camera->transform()->setPosition({10, 5, 20});
        m.camera->transform()->setRotation(Quaternion::euler(10, 20, 0));
        ASSERT_TRUE(m.store->save());
        EXPECT_TRUE(m.w.logContains("Saving Objects 3"));
        EXPECT_TRUE(m.w.logContains("Saving Terrains 2"));
    }
    EditorMap m(dir.path());
    ASSERT_TRUE(m.store->loadMap());
    ASSERT_EQ(m.store->preObjects.size(), 3u);
    for (auto& [id, bytes] : data) {
        const EditorPreObject& r = m.store->preObjects.at(id);
        EXPECT_EQ(r.uid, "Kind" + id);
        EXPECT_EQ(r.pos, Vector3D(1.5, 2.25, -3.0));
        EXPECT_EQ(r.bounds, Bounds({1, 2, 3}, {4, 5, 6}));
        EXPECT_EQ(m.blockBytes(r.block), bytes) << id;
    }
    // Both tiles are known right after the load, although the contents of neither have been read
    // yet.
    EXPECT_EQ(m.terrain->map.size(), 2u);
    EXPECT_GT(m.terrain->blockOf({1, -1}).length, 0);
    EXPECT_EQ(m.terrain->blockOf({2, -1}).length, 0) << "a tile never edited has no block yet";
    TerrainTile* tile = m.terrain->loadTile(1, -1, false);
    m.w.step(1);  // the read's apply runs through the dispatcher
    ASSERT_FALSE(tile->isLoading) << ::testing::PrintToString(m.w.log().lines());
    EXPECT_FLOAT_EQ(tile->data()->getHeights(7, 4, 1, 1)(0, 0), 0.75f);
    ASSERT_EQ(tile->state().trees.size(), 1u);
    EXPECT_EQ(tile->state().trees[0].prototypeIndex, 1);
    EXPECT_NEAR((m.camera->transform()->position() - Vector3(10, 5, 20)).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR(Quaternion::angle(m.camera->transform()->rotation(), Quaternion::euler(10, 20, 0)), 0.0f, 0.01f);
}

// In the main block the free list comes before the object records. A save that fixes the room for
// the list and then writes tiles, freeing 16 bytes' worth of entry per range, would push the list
// into those records.
TEST(MapSaveTest, TileWritesDuringSaveNeverRunIntoTheObjectRecords) {
    test::TempDir dir;
    MapFile::writeEmptyMap(dir / "map.dat");
    {
        EditorMap m(dir.path());
        ASSERT_TRUE(m.store->loadMap());
        m.addObject("first", {1, 2, 3, 4});
        // Two tiles whose blocks sit between objects' blocks, as the editor's hide path leaves them.
        TerrainTile* t1 = m.terrain->ensureTile({0, 0});
        TerrainTile* t2 = m.terrain->ensureTile({1, 0});
        t1->dirtData = true;
        // Saving the tile at once, before the next object is added, puts its block between the
        // blocks of two objects. The neighbours stay in use, so the two tile ranges cannot merge
        // when freed.
        m.terrain->saveTileAt(0, 0);
        m.addObject("between", {5, 6, 7, 8});
        t2->dirtData = true;
        m.terrain->saveTileAt(1, 0);
        m.addObject("after", {9, 10});
        ASSERT_TRUE(m.store->save());
        // Both tiles grow, so neither fits its old range: the save frees two ranges that cannot merge.
        for (TerrainTile* t : {t1, t2}) {
            // Five trees per tile make the new data longer than the old block, so the allocator
            // has to place it elsewhere.
            for (int i = 0; i < 5; ++i) t->addTree(0.1f * float(i + 1), 0.5f, 0, 1.0f);
            t->dirtData = true;
        }
        ASSERT_TRUE(m.store->save());
        EXPECT_GE(m.store->file->freeBlocks.size(), 3u) << "the list grew during the save";
    }
    EditorMap again(dir.path());
    ASSERT_TRUE(again.store->loadMap()) << again.store->loadError;
    ASSERT_EQ(again.store->preObjects.size(), 3u);
    EXPECT_EQ(again.blockBytes(again.store->preObjects.at("first").block), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(again.blockBytes(again.store->preObjects.at("between").block), (std::vector<std::uint8_t>{5, 6, 7, 8}));
    EXPECT_EQ(again.blockBytes(again.store->preObjects.at("after").block), (std::vector<std::uint8_t>{9, 10}));
    TerrainTile* back = again.terrain->loadTile(1, 0, false);
    again.w.step(1);
    EXPECT_EQ(back->state().trees.size(), 5u);
}

TEST(MapSaveTest, AFailedCopyLeavesTheMapFileWhole) {
    EditorMap m;
    ASSERT_TRUE(m.store->loadMap());
    m.addObject("A", {1});
    ASSERT_TRUE(m.store->save());
    auto before = m.mapBytes();
    // This writes a block for B after the snapshot was taken. The final comparison with the
    // snapshot therefore also shows that block writes leave map.dat untouched until a save
    // succeeds.
    m.addObject("B", {2, 3});

    // An immutable file cannot be replaced, even by root; elsewhere a read-only folder does it.
    int fd = ::open(m.mapPath().c_str(), O_RDONLY);
    ASSERT_GE(fd, 0);
    int flags = 0;
    // The current flags are read first so that only the immutable bit is added. The comma makes
    // sure the bit is set before the second call, and a failed first call skips it altogether.
    bool immutable = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 &&
                     (flags |= FS_IMMUTABLE_FL, ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0);
    bool readOnlyFolder = false;
    // Root ignores permission bits, so this fallback is tried for ordinary users only.
    if (!immutable && ::geteuid() != 0) readOnlyFolder = ::chmod(m.folder.c_str(), 0555) == 0;
    if (!immutable && !readOnlyFolder) {
        ::close(fd);
        GTEST_SKIP() << "cannot make the map file unwritable here";
    }
    // The result is kept and checked later, because the flag and the folder mode have to be
    // restored first. Otherwise the temporary folder could not be deleted.
    bool saved = m.store->save();
    if (immutable) {
        flags &= ~FS_IMMUTABLE_FL;
        ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
    }
    ::close(fd);
    if (readOnlyFolder) ::chmod(m.folder.c_str(), 0755);
    EXPECT_FALSE(saved);
    EXPECT_TRUE(m.w.logContains("Save failed!"));
    EXPECT_EQ(m.mapBytes(), before);
    auto leftovers = FileSystem::listFiles(m.folder, "*");
    EXPECT_EQ(leftovers.size(), 1u) << "no temporary file stays behind";
}
