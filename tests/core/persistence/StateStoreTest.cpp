/*
 * Checks the object state store and the record codec through the bytes they produce and consume.
 * Expected streams are assembled by hand and compared with what a store saves, or fed to a store
 * whose typed getters are then read back. The store tests share a fixture with one fresh store per
 * test, and reading merges into that store, so a test that reads repeatedly has to clear it in
 * between. The last test skips the store and calls the codec directly with two different tag
 * tables.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/persistence/ObjectStateStore.h"
#include "core/persistence/TypedRecordCodec.h"
#include "engine/core/GameObject.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "tests/support/TestWorld.h"

using engine::BinaryReader;
using engine::BinaryWriter;
using engine::MemoryStream;

namespace {

// Builds record streams by hand, so the tests pin the bytes rather than trust the writer.
struct Stream {
    // Must stay declared before the writer: members are initialised in declaration order, and the
    // writer is constructed over this stream.
    MemoryStream mem;
    BinaryWriter w{mem};
    Stream& count(int32_t n) { w.writeInt32(n); return *this; }
    Stream& head(const std::string& key, int32_t tag) { w.writeString(key); w.writeInt32(tag); return *this; }
    Stream& i32(int32_t v) { w.writeInt32(v); return *this; }
    Stream& f32(float v) { w.writeFloat(v); return *this; }
    Stream& b(bool v) { w.writeBool(v); return *this; }
    Stream& s(const std::string& v) { w.writeString(v); return *this; }
    // Returns a copy, because the tests mostly call this on a temporary Stream that is gone at the
    // end of the statement.
    std::vector<uint8_t> bytes() { return std::vector<uint8_t>(mem.bytes().begin(), mem.bytes().end()); }
};

std::vector<uint8_t> saved(const ObjectStateStore& store) {
    MemoryStream mem;
    BinaryWriter w(mem);
    store.save(w);
    return std::vector<uint8_t>(mem.bytes().begin(), mem.bytes().end());
}

void readInto(ObjectStateStore& store, const std::vector<uint8_t>& bytes) {
    auto mem = MemoryStream::readOnly(bytes);
    BinaryReader r(mem);
    store.readRecords(r);
}

class StateStoreTest : public ::testing::Test {
protected:
    test::TestWorld w;
    // This initialiser uses the world, so it has to stay below it. The pointer is not owned here:
    // the component hangs on an object created in that world.
    ObjectStateStore* store = w.create("Vehicle")->addComponent<ObjectStateStore>();
};

}  // namespace

TEST_F(StateStoreTest, GettersAnswerTheirOwnMapOrTheDefault) {
    EXPECT_EQ(store->getInt("Gear", -1), -1);
    EXPECT_EQ(store->getString("Text", "none"), "none");
    store->setInt("Speed", 80);
    store->setFloat("Speed", 79.5f);
    store->setBool("handbrake", true);
    store->setString("LightMode", "Low");
    EXPECT_EQ(store->getInt("Speed", 0), 80);
    EXPECT_FLOAT_EQ(store->getFloat("Speed", 0), 79.5f);
    EXPECT_TRUE(store->getBool("handbrake", false));
    EXPECT_FALSE(store->getBool("Handbrake", false));  // keys are case-sensitive
    EXPECT_EQ(store->getString("LightMode", ""), "Low");
    // "Speed" exists as an int and as a float, yet the string getter falls back to its default:
    // there is no lookup in the other maps and no conversion.
    EXPECT_EQ(store->getString("Speed", "x"), "x");
    store->clearAll();
    EXPECT_TRUE(store->ints().empty() && store->floats().empty() && store->bools().empty() && store->strings().empty());
}

TEST_F(StateStoreTest, WritesAKeyOfSeveralMapsOnceWithTheLaterMapsValue) {
    // An empty store still writes its record count, a single zero.
    EXPECT_EQ(saved(*store), Stream().count(0).bytes());
    // Five sets follow but only four distinct keys, since "K" is set as an int and as a bool. The
    // count in front must therefore be 4; a count of 5 would make a reader look for a record that
    // is not there.
    store->setInt("K", 1);
    store->setFloat("Fuel", 0.5f);
    store->setBool("K", true);
    store->setInt("RPM", 900);
    store->setString("ArrowDir", "L");
    // Order int, bool, float, string: K (int, then taken over by the bool at its place), RPM, Fuel, ArrowDir.
    auto expected = Stream()
                        .count(4)
                        .head("K", 3).b(true)
                        .head("RPM", 1).i32(900)
                        .head("Fuel", 2).f32(0.5f)
                        .head("ArrowDir", 4).s("L")
                        .bytes();
    EXPECT_EQ(saved(*store), expected);
}

TEST_F(StateStoreTest, ReadingMergesIntoWhatIsThere) {
    store->setInt("A", 1);
    store->setFloat("B", 2);
    // The three cases of a merge: A is in both and takes the stream's 5, B is only in the store
    // and stays, C is only in the stream and is added.
    readInto(*store, Stream().count(2).head("A", 1).i32(5).head("C", 4).s("text").bytes());
    EXPECT_EQ(store->getInt("A", 0), 5);
    EXPECT_FLOAT_EQ(store->getFloat("B", 0), 2);
    EXPECT_EQ(store->getString("C", ""), "text");
    // The round trip of a whole store.
    ObjectStateStore* other = w.create("Copy")->addComponent<ObjectStateStore>();
    readInto(*other, saved(*store));
    // Comparing saved bytes covers keys, types, values and record order in one check.
    EXPECT_EQ(saved(*other), saved(*store));
}

TEST_F(StateStoreTest, VectorsColoursAndUnknownTagsAreReadPastAndDropped) {
    // Values carry no length, so the reader must know how much to pass over: 12 bytes for the
    // vector, 16 for the colour and none for tag 42. One byte too many or too few and "Fuel" would
    // no longer be found at the start of a record.
    auto bytes = Stream()
                     .count(5)
                     .head("Pos", 5).f32(1).f32(2).f32(3)          // 3-vector
                     .head("Tint", 6).f32(1).f32(0).f32(0).f32(1)  // colour
                     .head("Odd", 42)                              // no value at all
                     .head("Fuel", 2).f32(0.75f)
                     .head("On", 3).b(true)
                     .bytes();
    readInto(*store, bytes);
    EXPECT_FLOAT_EQ(store->getFloat("Fuel", 0), 0.75f);
    EXPECT_TRUE(store->getBool("On", false));
    // Only Fuel and On are kept. Summing the four maps also shows that no skipped record ended up
    // under another type.
    EXPECT_EQ(store->ints().size() + store->floats().size() + store->bools().size() + store->strings().size(), 2u);
    EXPECT_FALSE(w.logContains("damaged"));
}

TEST_F(StateStoreTest, ADamagedStreamKeepsTheRecordsBeforeTheDamage) {
    auto whole = Stream().count(3).head("A", 1).i32(1).head("B", 1).i32(2).head("C", 4).s("long text").bytes();
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
        // Reading merges, so without this the records of the previous cut would still be counted
        // for this one.
        store->clearAll();
        std::vector<uint8_t> part(whole.begin(), whole.begin() + static_cast<long>(cut));
        // A new capture for each cut, so a message logged for an earlier length cannot satisfy
        // this one.
        engine::LogCapture log;
        readInto(*store, part);
        EXPECT_TRUE(log.contains("damaged")) << cut;
        EXPECT_EQ(store->getString("C", "none"), "none");
        // The count takes 4 bytes and each int record 10: 2 for the one-letter key, 4 for the tag,
        // 4 for the value. So 13 bytes hold no complete record, 14 hold A, and 24 hold A and B. C
        // is never complete, as the loop stops one byte short of the whole.
        std::size_t complete = cut >= 4 + 2 + 4 + 4 + 2 + 4 + 4 ? 2 : (cut >= 4 + 2 + 4 + 4 ? 1 : 0);
        EXPECT_EQ(store->ints().size(), complete) << cut;
    }
    // A count far beyond the data neither allocates for it nor loses the records that are there.
    readInto(*store, Stream().count(0x7fffffff).head("Z", 1).i32(9).bytes());
    EXPECT_EQ(store->getInt("Z", 0), 9);
    readInto(*store, Stream().count(-1).bytes());
    EXPECT_TRUE(w.logContains("Negative record count"));
}

TEST(RecordCodecTest, TheTagTableIsAParameter) {
    RecordList list;
    list.put("v", engine::Vector3(1, 2, 3));
    list.put("c", engine::Color(0.25f, 0.5f, 0.75f, 1));
    list.put("q", engine::Quaternion(0, 0, 0, 1));
    // Needs more than 32 bits, so a value narrowed on the way would come back different.
    list.put("l", int64_t{1} << 40);
    list.put("bytes", std::vector<uint8_t>{1, 2, 3});
    list.put("t", std::string("x"));

    auto encode = [&](const RecordTagTable& tags) {
        MemoryStream mem;
        BinaryWriter w(mem);
        TypedRecordCodec::write(w, list, tags);
        return std::vector<uint8_t>(mem.bytes().begin(), mem.bytes().end());
    };
    // The profile's table holds all six; 5 and 6 swap between the two tables.
    auto profile = encode(RecordTagTable::profile());
    RecordList back;
    auto mem = MemoryStream::readOnly(profile);
    BinaryReader r(mem);
    // The return value reports damage: false here for a whole stream, true further down for a
    // broken one.
    EXPECT_FALSE(TypedRecordCodec::read(r, RecordTagTable::profile(), back));
    ASSERT_EQ(back.size(), list.size());
    for (const auto& [key, value] : list) {
        ASSERT_TRUE(back.find(key));
        // The variant's index is the type it holds. A table that mixed up two tags would bring a
        // key back under another alternative.
        EXPECT_EQ(back.find(key)->index(), value.index()) << key;
    }
    EXPECT_EQ(std::get<std::vector<uint8_t>>(*back.find("bytes")), (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_EQ(std::get<int64_t>(*back.find("l")), int64_t{1} << 40);
    EXPECT_EQ(RecordTagTable::profile().tagOf(RecordType::Vector3), 6);
    EXPECT_EQ(RecordTagTable::objectState().tagOf(RecordType::Vector3), 5);
    EXPECT_EQ(RecordTagTable::profile().tagOf(RecordType::Color), 5);
    EXPECT_EQ(RecordTagTable::objectState().tagOf(RecordType::Color), 6);

    // The object-state table has no quaternion, int64 or bytes: those entries are left out, logged.
    engine::LogCapture log;
    auto state = encode(RecordTagTable::objectState());
    EXPECT_EQ(log.count("left out"), 3);
    int32_t count;
    std::memcpy(&count, state.data(), 4);
    // Six entries less the three left out. The count has to be that of the records written, not
    // the size of the list.
    EXPECT_EQ(count, 3);

    // A byte array longer than the data is refused, not allocated.
    Stream hostile;
    // The length claims 2147483647 bytes and none follow.
    hostile.count(1).head("b", 9).i32(0x7fffffff);
    auto hb = hostile.bytes();
    auto hm = MemoryStream::readOnly(hb);
    BinaryReader hr(hm);
    RecordList none;
    EXPECT_TRUE(TypedRecordCodec::read(hr, RecordTagTable::profile(), none));
    EXPECT_TRUE(none.empty());
}
