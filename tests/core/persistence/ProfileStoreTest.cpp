/*
 * Checks the profile store from the bytes up: the record stream, the cipher around it, which file
 * is read and what a save leaves on disk. A stream is a 32-bit count followed by records, each a
 * length-prefixed key, a 32-bit type tag and the value, with the low byte first. Helpers build
 * such streams by hand and pass them to readRecords, so tests can compare exact bytes and feed in
 * input that a save would not produce. File tests share one folder, where a new store object
 * stands for the next start of the program. The cipher key is static and is reset before each
 * fixture test.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/persistence/ProfileHost.h"
#include "tests/support/FakeHosts.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/ProfileStore.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/FileSystem.h"
#include "engine/io/MemoryStream.h"
#include "tests/support/TestWorld.h"

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

namespace {

// Two digits make one byte, so "d607" gives 0xd6 and 0x07. An odd last digit is dropped, and text
// that is not hex makes stoi throw.
Bytes hex(std::string_view h) {
    Bytes out;
    for (std::size_t i = 0; i + 1 < h.size(); i += 2) out.push_back(static_cast<std::uint8_t>(std::stoi(std::string(h.substr(i, 2)), nullptr, 16)));
    return out;
}

// Gives the unencrypted records and touches no file. Unlike a save to the folder, it adds no "Map"
// or "Version", so an empty store gives the count alone.
Bytes streamOf(const ProfileStore& store) {
    engine::MemoryStream m;
    engine::BinaryWriter w(m);
    store.save(w);
    return m.takeBytes();
}

// Builds record streams by hand, including ones the store would never write.
struct StreamBuilder {
    // Must stay declared before the writer, which is bound to it during construction.
    engine::MemoryStream m;
    engine::BinaryWriter w{m};
    // The count is written as given and not checked against the records that follow, so a test can
    // promise more than it delivers.
    explicit StreamBuilder(std::int32_t count) { w.writeInt32(count); }
    // Writes only the key and the tag. The caller adds the value through w, or leaves it out to
    // imitate a cut stream.
    StreamBuilder& record(std::string_view key, std::int32_t tag) {
        w.writeString(key);
        w.writeInt32(tag);
        return *this;
    }
    // Tag 1 marks a 32-bit integer.
    StreamBuilder& intRecord(std::string_view key, std::int32_t v) {
        record(key, 1);
        w.writeInt32(v);
        return *this;
    }
    // Copies the bytes out, so the result does not depend on how long the builder lives.
    Bytes bytes() { return Bytes(m.bytes().begin(), m.bytes().end()); }
};

// As the cloud copy does: load first (a later getter would otherwise load over the records).
bool readInto(ProfileStore& store, const Bytes& bytes) {
    store.ensureLoaded();
    auto s = engine::MemoryStream::readOnly(bytes);
    engine::BinaryReader r(s);
    // False means that reading stopped early. Records read before that point stay in the store.
    return store.readRecords(r);
}

// Finds damaged files that a load has set aside under a new name in the same folder.
std::vector<fs::path> asideFiles(const fs::path& folder) { return engine::FileSystem::listFiles(folder, "*.corrupt-*"); }

class ProfileStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        ProfileStore::resetCipherKey();
        folder = world.dataDir() / "Profile 1";
        fs::create_directories(folder);
    }

    // The file name is appended directly to the folder, so the constant has to bring its own
    // separator.
    std::string crypt() const { return folder.string() + ProfileStore::cryptFileName; }
    std::string plain() const { return folder.string() + ProfileStore::plainFileName; }
    // Each call gives a store with nothing in memory, so its first getter has to read the disk.
    ProfileStore fresh() const { return ProfileStore(folder.string()); }

    test::TestWorld world;
    fs::path folder;
};

}  // namespace

TEST_F(ProfileStoreTest, EmptyStoreIsACountAloneInOneDesBlock) {
    ProfileStore store;
    Bytes stream = streamOf(store);
    // The four bytes are the record count, zero.
    EXPECT_EQ(stream, Bytes({0, 0, 0, 0}));
    // The built-in key's golden block, made independently with the openssl command line.
    Bytes sealed = ProfileStore::encryptBytes(stream);
    // Four bytes of data and four of padding fill exactly one 8-byte block.
    EXPECT_EQ(sealed, hex("d607b750bc4ecc44"));
    EXPECT_EQ(ProfileStore::decryptBytes(sealed), stream);
}

TEST_F(ProfileStoreTest, DesCbcMatchesThePublishedTestVector) {
    // The classic single-DES CBC example: key 0123456789abcdef, IV 1234567890abcdef.
    ProfileStore::CipherKey k{{0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef}, {0x12, 0x34, 0x56, 0x78, 0x90, 0xab, 0xcd, 0xef}};
    std::string text = "Now is the time for all ";
    Bytes plainText(text.begin(), text.end());
    Bytes sealed = ProfileStore::encryptBytes(plainText, k);
    ASSERT_EQ(sealed.size(), 32u);  // 24 bytes and a whole block of padding
    // Only the blocks that carry the text are compared with the vector. The padding block is
    // covered by the round trip below.
    EXPECT_EQ(Bytes(sealed.begin(), sealed.begin() + 24), hex("e5c7cdde872bf27c43e934008c389c0f683788499a7c05f6"));
    EXPECT_EQ(ProfileStore::decryptBytes(sealed, k), plainText);

    // What must not decrypt: nothing, partial blocks, broken padding, another key.
    Bytes cut(sealed.begin(), sealed.end() - 1);
    Bytes flipped = sealed;
    // Changing the last cipher byte garbles the whole last block when it is decrypted, and with it
    // the padding.
    flipped.back() ^= 0x5A;
    EXPECT_FALSE(ProfileStore::decryptBytes(Bytes{}, k));
    // 31 bytes are not a whole number of 8-byte blocks.
    EXPECT_FALSE(ProfileStore::decryptBytes(cut, k));
    EXPECT_FALSE(ProfileStore::decryptBytes(flipped, k));
    EXPECT_FALSE(ProfileStore::decryptBytes(sealed, ProfileStore::builtInCipherKey()));
}

TEST_F(ProfileStoreTest, KeyLengthPrefixGrowsAt128Bytes) {
    struct Case {
        std::size_t length;
        Bytes prefix;
    };
    // Each prefix byte carries seven bits of the length, lowest first, and its high bit says that
    // another follows. 300 is 2 * 128 + 44, so the first byte is 44 with the high bit set, 0xAC,
    // and the second is 2. 127 is the last length that fits in one byte.
    const Case cases[] = {{127, {0x7F}}, {128, {0x80, 0x01}}, {300, {0xAC, 0x02}}};
    for (const Case& c : cases) {
        const std::size_t len = c.length;
        ProfileStore store;
        std::string key(len, 'k');
        store.setInt(key, 7);
        Bytes expected{1, 0, 0, 0};
        for (std::uint8_t b : c.prefix) expected.push_back(b);
        for (char ch : key) expected.push_back(static_cast<std::uint8_t>(ch));
        // The integer tag 1, then the value 7, each in four bytes with the low byte first.
        for (std::uint8_t b : {1, 0, 0, 0, 7, 0, 0, 0}) expected.push_back(b);
        EXPECT_EQ(streamOf(store), expected) << len;

        ProfileStore back;
        EXPECT_TRUE(readInto(back, expected));
        EXPECT_EQ(back.getInt(key, 0), 7);
    }
}

TEST_F(ProfileStoreTest, AKeyInTwoMapsIsWrittenOnceWithTheLaterMapsValue) {
    ProfileStore store;
    store.setBool("flag", true);
    store.setInt("speed", 3);
    store.setString("name", "x");
    // "speed" is now in both the int and the float map, as the setter does not remove the other
    // type's entry.
    store.setFloat("speed", 2.5f);
    // Gather order is int, bool, float, string...: "speed" (int slot, float value), "flag", "name".
    Bytes expected = StreamBuilder(3).record("speed", 2).bytes();
    // Holds everything after the first key and tag: the float that belongs to "speed", then the
    // two other records. The count is 3 although four setters ran.
    engine::MemoryStream tail;
    engine::BinaryWriter w(tail);
    w.writeFloat(2.5f);
    w.writeString("flag");
    w.writeInt32(3);
    w.writeBool(true);
    w.writeString("name");
    w.writeInt32(4);
    w.writeString("x");
    expected.insert(expected.end(), tail.bytes().begin(), tail.bytes().end());
    EXPECT_EQ(streamOf(store), expected);

    ProfileStore back;
    ASSERT_TRUE(readInto(back, expected));
    // Only the float was written, so after reading back the int getter falls through to its
    // default.
    EXPECT_EQ(back.getInt("speed", -1), -1);
    EXPECT_FLOAT_EQ(back.getFloat("speed", 0), 2.5f);
    EXPECT_TRUE(back.getBool("flag", false));
}

// A stream that names a key again, under its type or another: the later value wins and the key is
// held by one map only, whatever the order; a stream cut after the repeat keeps what came before.
TEST_F(ProfileStoreTest, AKeyReadAgainKeepsOnlyItsLaterValue) {
    // Tag 4 marks a string.
    auto textRecord = [](StreamBuilder& b, std::string_view key, std::string_view text) -> StreamBuilder& {
        b.record(key, 4);
        b.w.writeString(text);
        return b;
    };
    struct Case {
        const char* name;
        std::function<Bytes()> stream;
        // Whether readRecords reaches the end of the promised records.
        bool whole;
        int a;              // getInt("a", -1)
        std::string aText;  // getString("a", "-")
        // Number of values held after reading; a repeated key counts once.
        std::size_t values;
        std::function<Bytes()> saved;  // what a save of the store writes
    };
    // In the last case "a" arrives as text, "b" is 2, "a" arrives again as 7, and "c" has a tag
    // but no value. The reader reports failure, yet the int 7 has already replaced the text, "c"
    // is not added and two values remain. In the middle case "b" is saved before "a", because ints
    // are gathered ahead of strings.
    std::vector<Case> cases{
        {"same type", [] { return StreamBuilder(2).intRecord("a", 1).intRecord("a", 5).bytes(); }, true, 5, "-", 1,
         [] { return StreamBuilder(1).intRecord("a", 5).bytes(); }},
        {"int then text",
         [&] {
             StreamBuilder b(3);
             b.intRecord("a", 1).intRecord("b", 2);
             return textRecord(b, "a", "x").bytes();
         },
         true, -1, "x", 2,
         [&] {
             StreamBuilder b(2);
             b.intRecord("b", 2);
             return textRecord(b, "a", "x").bytes();
         }},
        {"text then int, then cut short",
         [&] {
             StreamBuilder b(4);
             textRecord(b, "a", "x").intRecord("b", 2).intRecord("a", 7);
             b.record("c", 1);  // no value
             return b.bytes();
         },
         false, 7, "-", 2, [] { return StreamBuilder(2).intRecord("a", 7).intRecord("b", 2).bytes(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ProfileStore store;
        EXPECT_EQ(readInto(store, c.stream()), c.whole);
        EXPECT_EQ(store.getInt("a", -1), c.a);
        EXPECT_EQ(store.getString("a", "-"), c.aText);
        EXPECT_EQ(store.valueCount(), c.values);
        // Comparing the saved bytes also catches a stale entry in another map that the getters
        // might hide.
        EXPECT_EQ(streamOf(store), c.saved());
    }
}

// Renaming onto a key another map holds leaves it in two maps: the save still writes it once.
TEST_F(ProfileStoreTest, ARenameOntoAKeyOfAnotherTypeIsWrittenOnce) {
    ProfileStore store;
    store.setInt("x", 1);
    store.setString("y", "s");
    ASSERT_TRUE(store.renameKey("x", "y"));
    // Both the int 1 and the string "s" are now under "y". Strings are gathered after ints, so the
    // string is the value that is written.
    StreamBuilder expected(1);
    expected.record("y", 4);
    expected.w.writeString("s");
    EXPECT_EQ(streamOf(store), expected.bytes());
}

TEST_F(ProfileStoreTest, EveryTypeSurvivesTheFileAndColoursPassThrough) {
    {
        // The inner scope ends this store before the next one is made, so the values checked below
        // must come from the file.
        ProfileStore store = fresh();
        // Colours have no setter: they arrive from a file and must go back unchanged.
        engine::MemoryStream m;
        engine::BinaryWriter w(m);
        w.writeInt32(1);
        w.writeString("tint");
        // Tag 5 marks a colour, stored as four floats.
        w.writeInt32(5);
        for (float f : {0.1f, 0.2f, 0.3f, 0.4f}) w.writeFloat(f);
        ASSERT_TRUE(readInto(store, Bytes(m.bytes().begin(), m.bytes().end())));
        store.setInt("i", -5);
        store.setFloat("f", 1.25f);
        store.setBool("b", true);
        store.setString("s", "héllo");
        // Needs more than 32 bits, so a value narrowed on the way would not come back equal.
        store.setLong("l", -(1LL << 40));
        store.setVector3("v", {1, 2, 3});
        store.setQuaternion("q", {0, 0.5f, 0, 0.5f});
        store.setBytes("raw", Bytes{0, 255, 7});
        store.save();
    }
    EXPECT_TRUE(fs::exists(crypt()));
    ProfileStore back = fresh();
    EXPECT_EQ(back.getInt("i", 0), -5);
    EXPECT_FLOAT_EQ(back.getFloat("f", 0), 1.25f);
    EXPECT_TRUE(back.getBool("b", false));
    EXPECT_EQ(back.getString("s", ""), "héllo");
    EXPECT_EQ(back.getLong("l", 0), -(1LL << 40));
    EXPECT_EQ(back.getVector3("v", {}), engine::Vector3(1, 2, 3));
    EXPECT_FLOAT_EQ(back.getQuaternion("q", {}).y, 0.5f);
    EXPECT_EQ(back.getBytes("raw"), Bytes({0, 255, 7}));
    EXPECT_EQ(back.getString("Version", ""), "0.1.0");
    EXPECT_EQ(back.getMapName(), ProfileHost::builtInMapUid);
    Bytes stream = streamOf(back);
    // Used only as a pattern for the key and tag. The search skips the first four bytes, which are
    // the builder's own count.
    Bytes tint = StreamBuilder(0).record("tint", 5).bytes();
    EXPECT_NE(std::search(stream.begin(), stream.end(), tint.begin() + 4, tint.end()), stream.end());
    // One colour, eight values from setters, and the "Map" and "Version" that the save adds.
    EXPECT_EQ(back.valueCount(), 11u);
}

TEST_F(ProfileStoreTest, ACopyKeepsItsValuesWhenTheOriginalGoes) {
    auto original = std::make_unique<ProfileStore>();
    original->setString("who", "driver");
    original->setInt("n", 4);
    ProfileStore copy = *original;
    // With the original gone, an index in the copy that still pointed into it would be left
    // dangling.
    original.reset();
    copy.setInt("n", 5);  // finds the key through the copy's own index
    EXPECT_EQ(copy.getString("who", ""), "driver");
    EXPECT_EQ(copy.getInt("n", 0), 5);
    // Still two: setting "n" again changed the existing entry and did not add one.
    EXPECT_EQ(copy.valueCount(), 2u);
}

TEST_F(ProfileStoreTest, WhichFileIsReadAndWhatASaveLeaves) {
    // The stored number tells which file was read: 1 comes from the encrypted file and 2 from the
    // plain one.
    auto sealedWith = [](int v) {
        ProfileStore s;
        s.setInt("from", v);
        return ProfileStore::encryptBytes(streamOf(s));
    };
    auto plainWith = [](int v) {
        ProfileStore s;
        s.setInt("from", v);
        return streamOf(s);
    };
    struct Case {
        const char* name;
        bool cryptFile, plainFile;
        int expected;  // -1: nothing read
    };
    const Case cases[] = {
        {"encrypted only", true, false, 1},
        {"plain only", false, true, 2},
        {"both: the encrypted one wins", true, true, 1},
        {"neither", false, false, -1},
    };
    for (const Case& c : cases) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        if (c.cryptFile) engine::FileSystem::writeAllBytes(crypt(), sealedWith(1));
        if (c.plainFile) engine::FileSystem::writeAllBytes(plain(), plainWith(2));
        ProfileStore store = fresh();
        EXPECT_EQ(store.getInt("from", -1), c.expected) << c.name;
        // Whatever was there before, a save leaves the encrypted file alone in the folder. With
        // neither file present it still creates one.
        store.save();
        EXPECT_TRUE(fs::exists(crypt())) << c.name;
        EXPECT_FALSE(fs::exists(plain())) << c.name;
        EXPECT_EQ(fresh().getInt("from", -1), c.expected) << c.name;
        // None of these files is damaged, so nothing may be set aside.
        EXPECT_TRUE(asideFiles(folder).empty()) << c.name;
    }
}

TEST_F(ProfileStoreTest, ACutStreamKeepsEarlierRecordsAndTheFileIsKeptAside) {
    Bytes whole = StreamBuilder(3).intRecord("a", 1).intRecord("b", 2).intRecord("c", 3).bytes();
    Bytes cut(whole.begin(), whole.end() - 2);  // the last value is cut in half
    // Cut first and encrypted afterwards, so decryption succeeds and the damage only shows when
    // the records are read.
    engine::FileSystem::writeAllBytes(crypt(), ProfileStore::encryptBytes(cut));

    ProfileStore store = fresh();
    // The first getter triggers the load, which also sets the damaged file aside.
    EXPECT_EQ(store.getInt("a", 0), 1);
    EXPECT_EQ(store.getInt("b", 0), 2);
    // Half a value is not kept, so the default comes back.
    EXPECT_EQ(store.getInt("c", 0), 0);
    auto aside = asideFiles(folder);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(world.logContains("kept as"));

    // The next autosave writes what was read, and the damaged original stays where it was put.
    store.save();
    EXPECT_EQ(fresh().getInt("b", 0), 2);
    EXPECT_EQ(engine::FileSystem::readAllBytes(aside[0]), ProfileStore::encryptBytes(cut));
}

TEST_F(ProfileStoreTest, HostileAndUnknownRecordsStopTheReaderSafely) {
    // The builder is often a temporary that lives only until the end of the full statement, which
    // is long enough because its bytes are copied out here.
    auto withTail = [](auto&& b, auto&& tail) {
        tail(b.w);
        return b.bytes();
    };
    struct Case {
        const char* name;
        Bytes stream;
        // Keys of the records ahead of the bad one, each with the value 1.
        std::vector<std::string> survivors;
    };
    std::vector<Case> cases;
    // There is not even a count to read.
    cases.push_back({"empty data", {}, {}});
    // Promises 2147483647 records and delivers none, so the reader has to fail at the first
    // missing one.
    cases.push_back({"huge count", withTail(StreamBuilder(0x7FFFFFFF), [](auto&) {}), {}});
    cases.push_back({"negative count", withTail(StreamBuilder(-1), [](auto&) {}), {}});
    // The size of a value with an unknown tag cannot be known, so the reader cannot skip it and
    // must stop. Going on would take the following bytes for a record and bring in "c" with the
    // value 3.
    cases.push_back({"unknown tag", withTail(StreamBuilder(3).intRecord("a", 1).record("b", 42), [](engine::BinaryWriter& w) {
                         w.writeInt32(5);  // would be misread as the next record
                         w.writeString("c");
                         w.writeInt32(1);
                         w.writeInt32(3);
                     }),
                     {"a"}});
    // The array claims nearly 2 GiB but only one byte follows.
    cases.push_back({"huge byte array", withTail(StreamBuilder(2).intRecord("a", 1).record("blob", 9), [](engine::BinaryWriter& w) {
                         w.writeInt32(0x7FFFFFF0);
                         w.writeByte(1);
                     }),
                     {"a"}});
    // The same with a string: a huge length prefix and no text after it.
    cases.push_back({"huge string", withTail(StreamBuilder(2).intRecord("a", 1).record("s", 4), [](engine::BinaryWriter& w) {
                         w.write7BitEncodedInt(0x7FFFFFF0);
                     }),
                     {"a"}});
    for (const Case& c : cases) {
        ProfileStore store;
        // A new capture for each case, so that an error from an earlier case cannot satisfy the
        // check.
        engine::LogCapture log;
        EXPECT_FALSE(readInto(store, c.stream)) << c.name;
        EXPECT_EQ(store.valueCount(), c.survivors.size()) << c.name;
        for (const auto& k : c.survivors) EXPECT_EQ(store.getInt(k, 0), 1) << c.name;
        EXPECT_GE(log.errorCount(), 1) << c.name;
    }
}

TEST_F(ProfileStoreTest, AFileThatDoesNotDecryptIsKeptAsideNotOverwritten) {
    // Eleven bytes are not a whole number of cipher blocks, so decryption refuses them before any
    // record is read.
    Bytes garbage{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    engine::FileSystem::writeAllBytes(crypt(), garbage);
    ProfileStore store = fresh();
    EXPECT_EQ(store.valueCount(), 0u);
    store.setInt("new", 1);
    store.save();
    auto aside = asideFiles(folder);
    ASSERT_EQ(aside.size(), 1u);
    // The new profile went to the normal name while the unreadable bytes survive unchanged in the
    // file set aside.
    EXPECT_EQ(engine::FileSystem::readAllBytes(aside[0]), garbage);
    EXPECT_EQ(fresh().getInt("new", 0), 1);
}

TEST_F(ProfileStoreTest, ReadOnlySavesNothingAndSaysNothing) {
    ProfileStore store = fresh();
    store.setInt("x", 1);
    store.save();
    auto before = engine::FileSystem::readAllBytes(crypt());
    // Makes memory differ from the file, so a save that did write would show up as changed bytes.
    store.setInt("x", 2);
    store.readOnly = true;
    world.log().clear();
    store.save();
    EXPECT_EQ(engine::FileSystem::readAllBytes(crypt()), before);
    // A read-only store is an expected state, so skipping the save must not log anything.
    EXPECT_TRUE(world.log().lines().empty());
}

TEST_F(ProfileStoreTest, SavingStampsTheCurrentMapAndVersion) {
    ProfileStore store = fresh();
    store.setInt("x", 1);
    // Drops "x" again, so that the count below covers only what the save adds by itself.
    store.clearAll();
    // The catalogue's current map as the profile sees it.
    struct Catalogue : ProfileHost::Null {
        std::string current;
        std::string currentMapUid() override { return current; }
    };
    // The reference lets the test change the current map while the host stays installed.
    auto& catalogue = test::installHost<ProfileHost, Catalogue>();
    catalogue.current = "MapB";
    store.save();
    ProfileStore back = fresh();
    back.ensureLoaded();
    EXPECT_EQ(back.valueCount(), 2u);  // only "Map" and "Version"
    EXPECT_EQ(back.getMapName(), "MapB");
    // Compares the map stored in the profile with the catalogue's current one: MapB against MapB
    // here, then MapB against MapC.
    EXPECT_FALSE(back.isOtherMap());
    catalogue.current = "MapC";
    EXPECT_TRUE(back.isOtherMap());
    back.save();  // nothing else changed, the map still moves on
    EXPECT_EQ(fresh().getMapName(), "MapC");
    // A profile never saved belongs to the catalogue's first map.
    ProfileStore blank;
    EXPECT_EQ(blank.getMapName(), ProfileHost::builtInMapUid);
}

TEST_F(ProfileStoreTest, AWriteThatDiesHalfWayLeavesThePreviousProfile) {
    ProfileStore store = fresh();
    store.setInt("coins", 100);
    store.save();
    store.setInt("coins", 200);
    // The bytes that a complete save of 200 coins could have written; the test uses only the first
    // half.
    Bytes next = ProfileStore::encryptBytes(streamOf(store));

    // The write is killed after half the bytes: the replace gives up and the target is untouched.
    EXPECT_FALSE(engine::FileSystem::atomicReplace(crypt(), [&](engine::Stream& s) {
        s.write(std::span(next).first(next.size() / 2));
        // Thrown from inside the write callback, which atomicReplace must turn into a false
        // result.
        throw std::runtime_error("power lost");
        // Not reached, but it gives the lambda its bool return type.
        return true;
    }));
    // A half-written temporary left by a crash is not what is read either.
    engine::FileSystem::writeAllBytes(folder / "ProfileCrypt.dat.tmp999-1-1", std::span(next).first(next.size() / 2));
    EXPECT_EQ(fresh().getInt("coins", 0), 100);
    // The target was never damaged, so the load has nothing to set aside.
    EXPECT_TRUE(asideFiles(folder).empty());
}

TEST_F(ProfileStoreTest, TheOlderPlainFileGoesOnlyOnceTheNewOneIsWritten) {
    ProfileStore old;
    old.setInt("coins", 5);
    // Written without encryption, as the older format is.
    engine::FileSystem::writeAllBytes(plain(), streamOf(old));
    ProfileStore store = fresh();
    ASSERT_EQ(store.getInt("coins", 0), 5);
    // Something in the way of the new file: the rename onto a non-empty folder fails.
    fs::create_directories(crypt());
    // The entry inside makes the folder non-empty, which a rename cannot replace.
    engine::FileSystem::writeAllText(fs::path(crypt()) / "x", "x");
    store.save();
    // The plain file is the only copy on disk at this point, so a failed save must not remove it.
    EXPECT_TRUE(fs::exists(plain()));
    EXPECT_TRUE(world.logContains("Cannot write"));
    fs::remove_all(crypt());
    // The same store tries again once the way is free. Its values are still in memory, and now the
    // plain file may go.
    store.save();
    EXPECT_FALSE(fs::exists(plain()));
    EXPECT_EQ(fresh().getInt("coins", 0), 5);
}

TEST_F(ProfileStoreTest, TheKeyComesFromTheEnvironmentWhenSetThere) {
    // The same eight-byte key and vector that the environment variables spell out as sixteen hex
    // digits each.
    ProfileStore::CipherKey other{{1, 2, 3, 4, 5, 6, 7, 8}, {8, 7, 6, 5, 4, 3, 2, 1}};
    ::setenv("OPENHAUL_PROFILE_DES_KEY", "0102030405060708", 1);
    ::setenv("OPENHAUL_PROFILE_DES_IV", "0807060504030201", 1);
    // The chosen key is kept between calls, so a change in the environment has no effect until
    // this reset.
    ProfileStore::resetCipherKey();
    Bytes data{1, 2, 3};
    EXPECT_EQ(ProfileStore::encryptBytes(data), ProfileStore::encryptBytes(data, other));
    ::setenv("OPENHAUL_PROFILE_DES_IV", "not hex at all!!", 1);
    ProfileStore::resetCipherKey();
    // The key variable is still valid here. One unreadable variable is enough to fall back to the
    // built-in pair as a whole, never to a mix of both.
    EXPECT_EQ(ProfileStore::encryptBytes(data), ProfileStore::encryptBytes(data, ProfileStore::builtInCipherKey()));
    // The key text must not appear in the log.
    EXPECT_FALSE(world.logContains("0102030405060708"));
    ::unsetenv("OPENHAUL_PROFILE_DES_KEY");
    ::unsetenv("OPENHAUL_PROFILE_DES_IV");
    // Puts the static key back to its unset state after the variables are gone, so this test's
    // values do not reach later ones.
    ProfileStore::resetCipherKey();
}
