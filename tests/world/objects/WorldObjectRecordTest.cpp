/*
 * Checks the binary records of placed objects, the table that files map records by id, and the
 * stripping of editor parts. Object tests go through Fixture: object() builds a world object with
 * BagOptions, record() saves it to bytes, and read() loads those bytes into another object, whose
 * pose and bags are then compared. The store's version decides which records are accepted, so some
 * tests change it between saving and loading. The table tests compare lookups and walking order
 * with a list of expected entries or a plain map. Removal is watched through Ref handles after a
 * frame has run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "editor/EditorObjectOption.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/io/ReadError.h"
#include "engine/io/SpanReader.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "tests/support/TestWorld.h"
#include "core/persistence/EditorPreObject.h"
#include "core/runtime/MapOrigin.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/objects/WorldObject.h"
#include "core/components/BehaviourToggle.h"
#include "roads/GraphPointTag.h"
#include "roads/NavGraph.h"
#include "world/terrain/ElevationSkirt.h"

using namespace engine;

namespace {

// An option that saves whatever it is given and keeps what it loads.
class BagOption : public Cloneable<BagOption, EditorObjectOption> {
public:
    OptionProperties values;
    OptionProperties loaded;
    // Counts load() calls, which tells an option that got no bag from one that got an empty bag.
    int loads = 0;
    void save(OptionProperties& data) override {
        for (auto& [k, v] : values) data.put(k, v);
    }
    void load(const OptionProperties& data) override {
        loaded = data;
        ++loads;
    }
};

struct Fixture {
    test::TestWorld w;
    WorldMapStore* store = nullptr;
    Fixture() {
        GameObject* root = w.create("Store");
        root->addComponent<EditorSelection>()->isEditor = false;
        store = root->addComponent<WorldMapStore>();
    }
    // A world object with options; a null name leaves an empty slot in `os`.
    WorldObject* object(std::initializer_list<const char*> options) {
        GameObject* g = w.create("Object");
        auto* o = g->addComponent<WorldObject>();
        for (const char* uid : options) {
            if (!uid) {
                // The slot stays in os as a null reference, so the indices of the options after it
                // match the list passed in.
                o->os.emplace_back(nullptr);
                continue;
            }
            // All options sit on the world object's own GameObject, so they are siblings of the
            // WorldObject component.
            auto* opt = g->addComponent<BagOption>();
            opt->uid = uid;
            o->os.emplace_back(opt);
        }
        return o;
    }
    std::vector<std::uint8_t> record(WorldObject* o) {
        MemoryStream m;
        BinaryWriter bw(m);
        o->save(bw, nullptr);
        return m.takeBytes();
    }
    // A ReadError from load() passes straight through to the test, which may expect it; whatever o
    // took from the bytes before the throw stays in o.
    void read(WorldObject* o, const std::vector<std::uint8_t>& bytes) {
        MemoryStream m(bytes);
        BinaryReader r(m);
        o->load(r);
    }
};

// The cast is unchecked: it holds because object() fills os with BagOptions alone. An empty slot
// gives a null pointer, so callers pass the index of a filled slot.
BagOption* option(WorldObject* o, std::size_t i) { return static_cast<BagOption*>(o->os[i].get()); }

}  // namespace

TEST(WorldObjectRecordTest, PoseAndOptionBagsSurviveTheRecord) {
    Fixture f;
    WorldObject* a = f.object({"first", nullptr, "third"});
    a->transform()->setPosition({12.5f, -3, 400});
    a->transform()->setRotation(Quaternion::euler(0, 30, 10));
    a->transform()->setLocalScale({2, 1, 0.5f});
    // The tests that set a world object's pose store it before they save or read it back, since
    // getSafeTransform() is what the loaded pose is compared through.
    a->storeTransform();
    option(a, 0)->values.put("count", std::int32_t(7));
    option(a, 0)->values.put("speed", 2.5f);
    option(a, 0)->values.put("on", true);
    option(a, 0)->values.put("text", std::string("Main St"));
    option(a, 2)->values.put("dir", Vector3(1, 2, 3));
    // Already of unit length (0.36 + 0.64 = 1), so the exact comparison of y further down does not
    // depend on any normalising.
    option(a, 2)->values.put("turn", Quaternion(0, 0.6f, 0, 0.8f));
    // Kinds the record cannot hold go as tag 0, without a value, and come back absent.
    option(a, 2)->values.put("tint", Color(1, 0, 0, 1));
    option(a, 2)->values.put("ticks", std::int64_t(1) << 40);
    option(a, 2)->values.put("after", std::int32_t(-1));
    const auto bytes = f.record(a);

    // The options stand in another order than in a, so a bag can reach the right one by uid but
    // not by slot: "first" was slot 0 and is slot 1 here. No bag was saved for "unknown".
    WorldObject* b = f.object({"third", "first", "unknown"});
    f.read(b, bytes);
    EXPECT_EQ(b->recordVersion, 1);
    SafeTransform t = b->getSafeTransform();
    EXPECT_EQ(t.position, Vector3(12.5f, -3, 400));
    // Compared by angle with a tolerance, because Euler conversion rounds and a quaternion and its
    // negative are the same rotation.
    EXPECT_TRUE(Quaternion::angle(t.rotation, Quaternion::euler(0, 30, 10)) < 0.01f);
    EXPECT_EQ(t.localScale, Vector3(2, 1, 0.5f));
    EXPECT_EQ(b->optionBags.size(), 2u) << "the empty slot is not counted";
    const OptionProperties& first = option(b, 1)->loaded;
    EXPECT_EQ(std::get<std::int32_t>(*first.find("count")), 7);
    EXPECT_EQ(std::get<float>(*first.find("speed")), 2.5f);
    EXPECT_EQ(std::get<bool>(*first.find("on")), true);
    EXPECT_EQ(std::get<std::string>(*first.find("text")), "Main St");
    const OptionProperties& third = option(b, 0)->loaded;
    EXPECT_EQ(std::get<Vector3>(*third.find("dir")), Vector3(1, 2, 3));
    EXPECT_EQ(std::get<Quaternion>(*third.find("turn")).y, 0.6f);
    EXPECT_EQ(third.find("tint"), nullptr);
    EXPECT_EQ(third.find("ticks"), nullptr);
    EXPECT_EQ(std::get<std::int32_t>(*third.find("after")), -1) << "reading goes on after a tag 0";
    EXPECT_EQ(option(b, 2)->loads, 0) << "no bag: the option keeps its values";

    // Byte layout: version, 10 floats, N, then the first bag's uid and entry count.
    MemoryStream m(bytes);
    BinaryReader r(m);
    EXPECT_EQ(r.readInt32(), 1);
    EXPECT_EQ(r.readFloat(), 12.5f);
    // The pose is 3 position, 4 rotation and 3 scale floats; the first was read above, which
    // leaves 9 of 4 bytes each.
    r.skip(9 * 4);
    EXPECT_EQ(r.readInt32(), 2);
    EXPECT_EQ(r.readString(), "first");
    // The four entries are count, speed, on and text.
    EXPECT_EQ(r.readInt32(), 4);
}

TEST(WorldObjectRecordTest, OptionsGetAUidOnceAndObjectsWithoutOptionsWriteNone) {
    Fixture f;
    // An empty uid stands for an option that has none yet; the first save has to give it one,
    // because bags are matched to options by uid.
    WorldObject* a = f.object({""});
    f.record(a);
    const std::string uid = option(a, 0)->uid;
    EXPECT_FALSE(uid.empty());
    f.record(a);
    // A second save must keep the uid. If each save made a new one, the bags in earlier records
    // would no longer find their option.
    EXPECT_EQ(option(a, 0)->uid, uid);

    WorldObject* bare = f.object({});
    const auto bytes = f.record(bare);
    // Version, ten pose floats and a bag count of zero: 48 bytes, with nothing written after the
    // count.
    EXPECT_EQ(bytes.size(), 4u + 40u + 4u);
    WorldObject* b = f.object({});
    // operator[] files an empty bag under "stale". Loading a record without bags has to drop it,
    // or bags from an earlier load would mix with the new state.
    b->optionBags["stale"];
    f.read(b, bytes);
    EXPECT_TRUE(b->optionBags.empty());
}

// A newer record stops before its pose; a cut one keeps the pose it read and loads no option.
TEST(WorldObjectRecordTest, NewerAndCutRecordsFailAndKeepWhatTheyHave) {
    Fixture f;
    // Saving stamps the record with the store's version, so these bytes carry 3.
    f.store->version = 3;
    WorldObject* a = f.object({"o"});
    a->transform()->setPosition({5, 6, 7});
    a->storeTransform();
    option(a, 0)->values.put("k", std::int32_t(1));
    const auto bytes = f.record(a);

    WorldObject* same = f.object({"o"});
    f.read(same, bytes);
    EXPECT_EQ(same->recordVersion, 3) << "a record of the game's own version loads";

    // Lowering the store's version turns the same bytes into a newer record, 3 against 2, without
    // building a second one.
    f.store->version = 2;
    WorldObject* older = f.object({"o"});
    older->transform()->setPosition({1, 1, 1});
    older->storeTransform();
    // A try block instead of EXPECT_THROW, because the message is checked as well. ADD_FAILURE is
    // reached if load() returns normally.
    try {
        f.read(older, bytes);
        ADD_FAILURE() << "a newer record must not load";
    } catch (const ReadError& e) {
        EXPECT_STREQ(e.what(), "Object version greater app version");
    }
    EXPECT_EQ(older->getSafeTransform().position, Vector3(1, 1, 1));
    EXPECT_EQ(option(older, 0)->loads, 0);

    // Back to 3, so that the next load fails because of the missing bytes and not at the version
    // check.
    f.store->version = 3;
    WorldObject* cut = f.object({"o"});
    auto shorter = bytes;
    // Version and pose fill the first 44 bytes, so losing the last three damages the tail of the
    // option's bag and leaves the pose whole.
    shorter.resize(bytes.size() - 3);
    EXPECT_THROW(f.read(cut, shorter), ReadError);
    EXPECT_EQ(cut->getSafeTransform().position, Vector3(5, 6, 7));
    // Options get their values after the bags have been read in full, so a damaged record does not
    // leave some options changed and others not.
    EXPECT_EQ(option(cut, 0)->loads, 0);
}

TEST(WorldObjectRecordTest, SnapshotsAndBoundsAreInMapCoordinates) {
    Fixture f;
    // The provider is shared by the whole process, not owned by the fixture, so the test has to
    // take it away again at its end. With this offset, scene x = 500 is map x = 1500.
    MapOrigin::setOffsetProvider([] { return Vector3D(1000, 0, 0); });
    WorldObject* a = f.object({});
    a->transform()->setPosition({500, 0, 0});
    a->storeTransform();
    f.record(a);
    EXPECT_EQ(a->worldPos, Vector3D(1500, 0, 0));
    EXPECT_EQ(a->worldBounds.center, Vector3(1500, 0, 0));
    EXPECT_EQ(a->worldBounds.size(), Vector3(0, 0, 0)) << "no renderer: a point";
    WorldObject* b = f.object({});
    f.read(b, f.record(a));
    // The snapshot is in map coordinates but the pose comes back in scene coordinates: 500, not
    // 1500.
    EXPECT_EQ(b->getSafeTransform().position, Vector3(500, 0, 0));

    GameObject* box = Primitives::create(PrimitiveType::Cube, "Box");
    box->transform()->setParent(a->transform(), false);
    box->transform()->setLocalPosition({0, 2, 0});
    // The bytes are dropped; the object is saved again so that its bounds are worked out with the
    // new child.
    f.record(a);
    // The cube has edge 1 and its centre at height 2, so alone it would span 1.5 to 2.5 in y. The
    // lower bound is 0 because the object's own position is part of the box.
    EXPECT_EQ(a->worldBounds.min(), Vector3(1499.5f, 0, -0.5f));
    EXPECT_EQ(a->worldBounds.max(), Vector3(1500.5f, 2.5f, 0.5f));
    // Clears the shared provider, or later tests in the same process would see the offset. A
    // failed EXPECT above does not return, so it still gets here.
    MapOrigin::setOffsetProvider(nullptr);
}

TEST(WorldObjectRecordTest, StrippingTakesLoneObjectsWholeAndOtherwiseTheComponent) {
    Fixture f;
    WorldObject* a = f.object({"o"});
    GameObject* lone = GameObject::create("Lone", a->transform());
    // The option is the one component added to this object, so stripping it takes the object too;
    // the MeshFilter on "Shared" is what keeps that object.
    auto* onlyPart = lone->addComponent<BagOption>();
    GameObject* shared = GameObject::create("Shared", a->transform());
    auto* part = shared->addComponent<BagOption>();
    shared->addComponent<MeshFilter>();
    // Ref handles turn false once their target is destroyed; the raw pointers could not be looked
    // at after that.
    Ref<GameObject> loneRef(lone), sharedRef(shared);
    Ref<BagOption> partRef(part);
    WorldObject::stripComponent(onlyPart, false);
    WorldObject::stripComponent(part, false);
    // A null component is accepted and ignored.
    WorldObject::stripComponent(nullptr, true);
    // A frame runs before the checks, so removals put off to the end of a frame have taken effect.
    f.w.step(1);
    EXPECT_FALSE(loneRef);
    EXPECT_TRUE(sharedRef);
    EXPECT_FALSE(partRef);

    a->hashKeys = {"x"};
    // The two lists run in parallel: key i names value i, here "x" for the object itself.
    a->hashValues = {Ref<UniqueIdComponent>(a)};
    // The lookup has to be set up while the lists are still filled, because stripping empties them
    // and findElement() must go on answering.
    a->initInstance(false);
    EXPECT_EQ(a->findElement("x"), a);
    a->stripEditorComponents();
    EXPECT_TRUE(a->os.empty());
    EXPECT_TRUE(a->hashKeys.empty());
    EXPECT_EQ(a->findElement("x"), a) << "the lookup stays";
}

TEST(EditorPreObjectTest, TheStoredRecordHasItsFieldsInOrder) {
    EditorPreObject r;
    r.id = "id1";
    r.uid = "Kind";
    // Needs a double: near 1e7 neighbouring floats are 1 apart, so the 0.25 would be lost.
    r.pos = {1e7 + 0.25, -2, 3};
    r.bounds = Bounds({1, 2, 3}, {4, 6, 8});
    // The position needs more than 32 bits, so a field cut down to 32 would show in the comparison
    // at the end.
    r.block = FileBlock::fromPosLength(1ll << 33, 77);
    MemoryStream m;
    BinaryWriter w(m);
    r.save(w, 1);
    // Each string has a one-byte length in front (1 + 3 and 1 + 4), then come three doubles, six
    // floats and two 64-bit numbers: 73 bytes.
    ASSERT_EQ(m.bytes().size(), 4u + 5u + 24u + 24u + 16u);
    m.seek(0);
    BinaryReader rd(m);
    EXPECT_EQ(rd.readString(), "id1");
    EXPECT_EQ(rd.readString(), "Kind");
    EXPECT_EQ(rd.readDouble(), 1e7 + 0.25);
    // Skips y and z of the position (two doubles) and the centre of the bounds (three floats),
    // which leaves the x size next: 4, where half would be 2.
    rd.skip(16 + 12);
    EXPECT_EQ(rd.readFloat(), 4.0f) << "the full size, not the half";
    m.seek(0);
    EditorPreObject back = EditorPreObject::readRecord(rd, 1);
    EXPECT_EQ(back.pos, r.pos);
    EXPECT_EQ(back.bounds, r.bounds);
    EXPECT_EQ(back.block, r.block);
}

// A record cut short inside its fixed part (after the two strings) is an error, not a record.
TEST(EditorPreObjectTest, ARecordCutInItsFixedPartIsAReadError) {
    EditorPreObject r;
    r.id = "id1";
    r.uid = "Kind";
    MemoryStream m;
    BinaryWriter w(m);
    r.save(w, 1);
    std::vector<std::uint8_t> bytes(m.bytes().begin(), m.bytes().end());
    // Both strings stay whole; the missing byte belongs to the file block at the end of the
    // record.
    bytes.resize(bytes.size() - 1);
    MemoryStream cut(bytes);
    BinaryReader rd(cut);
    EXPECT_THROW(EditorPreObject::readRecord(rd, 1), ReadError);
}

// The loading routine reads the object section from memory: every record, and every cut of the
// section, reads as the stream reader reads it (the same records, the same error text).
TEST(EditorPreObjectTest, TheMemoryReaderReadsRecordsAndCutsAsTheStreamReaderDoes) {
    MemoryStream m;
    BinaryWriter w(m);
    for (int i = 0; i < 3; ++i) {
        EditorPreObject r;
        r.id = "obj" + std::string(std::size_t(i * 70), 'x');  // one id past a one-byte length
        r.uid = "Kind" + std::to_string(i);
        r.pos = {1e7 + i, -2.5, 0.125 * i};
        r.bounds = Bounds({1, 2, 3}, {4, 5, 6.0f + float(i)});
        r.block = FileBlock::fromPosLength((1ll << 33) + i, 77 + i);
        r.save(w, 1);
    }
    const std::vector<std::uint8_t> all(m.bytes().begin(), m.bytes().end());
    // Runs up to and including the full length, so the last pass reads all three records. They
    // take 74, 144 and 215 bytes; a cut at 74 gives one good record and then an error on empty
    // input.
    for (std::size_t cut = 0; cut <= all.size(); ++cut) {
        SCOPED_TRACE(cut);
        // Holds just the bytes before the cut, so a reader that goes too far cannot pick up the
        // rest of the section.
        std::vector<std::uint8_t> bytes(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(cut));
        MemoryStream stream(bytes);
        BinaryReader viaStream(stream);
        SpanReader viaSpan(bytes);
        for (int i = 0; i < 3; ++i) {
            std::string streamError, spanError;
            EditorPreObject a, b;
            try {
                a = EditorPreObject::readRecord(viaStream, 1);
            } catch (const ReadError& e) {
                streamError = e.what();
            }
            try {
                b = EditorPreObject::readRecord(viaSpan, 1);
            } catch (const ReadError& e) {
                spanError = e.what();
            }
            EXPECT_EQ(spanError, streamError);
            // After an error the rest of the section cannot be read, and a and b hold no record to
            // compare.
            if (!streamError.empty()) break;
            EXPECT_EQ(b.id, a.id);
            EXPECT_EQ(b.uid, a.uid);
            EXPECT_EQ(b.pos, a.pos);
            EXPECT_EQ(b.bounds, a.bounds);
            EXPECT_EQ(b.block, a.block);
            // Equal positions mean that both readers start the next record at the same byte.
            EXPECT_EQ(viaSpan.position(), viaStream.position());
        }
    }
    // A length of more than five 7-bit bytes is malformed, not a long string.
    const std::vector<std::uint8_t> malformed = {0xff, 0xff, 0xff, 0xff, 0x7f, 0};
    SpanReader bad(malformed);
    EXPECT_THROW(EditorPreObject::readRecord(bad, 1), ReadError);
}

namespace {
RecordPtr tableRecord(const std::string& id, const std::string& uid) {
    auto r = std::make_shared<EditorPreObject>();
    r->id = id;
    r->uid = uid;
    return r;
}
// Joins id and uid in one string, so a single comparison checks both the order and which record is
// filed under each id.
std::vector<std::string> walk(const EditorPreObjectTable& table) {
    std::vector<std::string> order;
    for (const auto& [id, r] : table) order.push_back(id + "=" + r->uid);
    return order;
}
}  // namespace

// The table walks in filing order (a loaded map's file order, so a save writes what it read in the
// same order): a new id goes last, a record that replaces another takes its place, an id erased and
// filed again goes last.
TEST(EditorPreObjectTest, TheTableKeepsOneRecordPerIdInFilingOrder) {
    EditorPreObjectTable table;
    for (const char* id : {"c", "a1", "b", "a2"}) table.put(tableRecord(id, "first"));
    table.put(tableRecord("a15", "between"));
    // Keeps the place of the first "a1", directly after "c", and so becomes the head of the walk
    // once "c" is erased.
    table.put(tableRecord("a1", "again"));
    // Looking up an unknown id with operator[] makes a record and files it last; at() throws for
    // such an id instead.
    table["z"].uid = "made";
    table.erase("c");
    table.put(tableRecord("c", "back"));
    EXPECT_EQ(walk(table), (std::vector<std::string>{"a1=again", "b=first", "a2=first", "a15=between", "z=made",
                                                     "c=back"}));
    EXPECT_EQ(table.size(), 6u);
    EXPECT_EQ(table.at("z").id, "z") << "a record made for a new id carries it";
    EXPECT_EQ(table.find("a15")->second->uid, "between");
    EXPECT_TRUE(table.find("nothing") == table.end());
    EXPECT_THROW(table.at("nothing"), std::out_of_range);
    // erase() returns how many records it removed, so an unknown id gives 0 and is no error.
    EXPECT_EQ(table.erase("nothing"), 0u);
}

// Thousands of puts, replacements and erases in a random order against a plain map with an order
// list: every lookup, the count and the walk agree after each round, through the index growing, long
// probe runs closing up after erases and the holes being packed out.
TEST(EditorPreObjectTest, TheTableAgreesWithAPlainMapThroughGrowthErasesAndPacking) {
    EditorPreObjectTable table;
    std::map<std::string, std::string> uids;
    std::vector<std::string> order;
    // A fixed seed gives the same sequence in each run, so a failing step number can be
    // reproduced.
    std::mt19937 random(7);
    // Asks for all 3000 possible ids, so ids that must be absent are checked as well. An ASSERT in
    // here returns from the lambda alone, which is why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    auto agree = [&](int step) {
        ASSERT_EQ(table.size(), uids.size()) << "step " << step;
        for (int n = 0; n < 3000; ++n) {
            const std::string id = "id" + std::to_string(n);
            const RecordPtr r = table.get(id);
            ASSERT_EQ(r != nullptr, uids.count(id) == 1) << id << " at step " << step;
            if (r) {
                ASSERT_EQ(r->uid, uids[id]) << id;
            }
        }
    };
    for (int step = 0; step < 20000; ++step) {
        // Few distinct ids, so the same ones come back often.
        const std::string id = "id" + std::to_string(random() % 3000);
        const std::string uid = "u" + std::to_string(step);
        // One step in three erases. An id is present when its last step was a put, so the table
        // settles at about 2000 of the 3000 ids, with replacements and erases of missing ids both
        // common.
        if (random() % 3 == 0) {
            const bool had = uids.erase(id) != 0;
            EXPECT_EQ(table.erase(id), had ? 1u : 0u) << id;
            if (had) order.erase(std::find(order.begin(), order.end(), id));
        } else {
            // Has to come before the assignment, which would add the id to the map. A replaced id
            // is not pushed again, so it keeps its place in the order.
            if (!uids.count(id)) order.push_back(id);
            uids[id] = uid;
            table.put(tableRecord(id, uid));
        }
        if (step % 20 == 0) {
            ASSERT_NO_FATAL_FAILURE(agree(step));
        }
    }
    // The last check in the loop was at step 19980; this one covers the steps after it, with -1 as
    // its mark in messages.
    ASSERT_NO_FATAL_FAILURE(agree(-1));
    std::vector<std::string> expected;
    for (const std::string& id : order) expected.push_back(id + "=" + uids[id]);
    EXPECT_EQ(walk(table), expected);
    // Erasing everything leaves an empty table that files again from the start.
    for (const std::string& id : order) table.erase(id);
    EXPECT_TRUE(table.empty());
    // Places emptied by erases must not show up in a walk, so begin() has to meet end() at once.
    EXPECT_TRUE(table.begin() == table.end());
    table.put(tableRecord("after", "x"));
    EXPECT_EQ(walk(table), std::vector<std::string>{"after=x"});
}

// Every editor-only kind below a placed object goes, inactive parts included: a part alone on its
// object takes the object with it, a skirt always does, and the play parts stay.
TEST(WorldObjectRecordTest, StrippingRemovesEveryEditorKindBelowTheObject) {
    Fixture f;
    WorldObject* a = f.object({"o"});
    struct Case {
        const char* name;
        // The component type is a template argument, so each case brings its own function to add
        // it.
        std::function<Component*(GameObject*)> add;
        bool withSibling;   // another component on the same object
        bool objectGoes;
    };
    const Case cases[] = {
        {"Tag", [](GameObject* g) -> Component* { return g->addComponent<GraphPointTag>(); }, false, true},
        {"TagBeside", [](GameObject* g) -> Component* { return g->addComponent<GraphPointTag>(); }, true, false},
        {"Graph", [](GameObject* g) -> Component* { return g->addComponent<NavGraph>(); }, true, false},
        {"Skirt", [](GameObject* g) -> Component* { return g->addComponent<ElevationSkirt>(); }, true, true},
        {"Toggle", [](GameObject* g) -> Component* { return g->addComponent<BehaviourToggle>(); }, false, true},
        {"ToggleBeside", [](GameObject* g) -> Component* { return g->addComponent<BehaviourToggle>(); }, true, false},
    };
    struct Made {
        Ref<GameObject> object;
        Ref<Component> part;
        Ref<MeshFilter> sibling;
    };
    std::vector<Made> made;
    // The parts hang two levels below the placed object under an inactive parent, so a search that
    // skips inactive objects would leave them all behind.
    GameObject* inactive = GameObject::create("Hidden", a->transform());
    inactive->setActive(false);
    for (const Case& c : cases) {
        GameObject* g = GameObject::create(c.name, inactive->transform());
        Made m{g, c.add(g), nullptr};
        if (c.withSibling) m.sibling = g->addComponent<MeshFilter>();
        made.push_back(m);
    }
    auto* keep = GameObject::create("Lamp", a->transform())->addComponent<MeshRenderer>();
    Ref<MeshRenderer> keepRef(keep);

    a->stripEditorComponents();
    f.w.step(1);
    for (std::size_t i = 0; i < made.size(); ++i) {
        // made was filled in the order of cases, so one index serves both.
        SCOPED_TRACE(cases[i].name);
        EXPECT_FALSE(made[i].part);
        EXPECT_EQ(static_cast<bool>(made[i].object), !cases[i].objectGoes);
        // The cases whose object stays all have a sibling. A new case of that kind without one
        // would fail here, because its reference is empty from the start.
        if (!cases[i].objectGoes) {
            EXPECT_TRUE(made[i].sibling);
        }
    }
    EXPECT_TRUE(keepRef) << "parts the game plays with stay";
    // The object's own option was stripped too, but it shares its GameObject with the WorldObject
    // component, so the object itself stays.
    EXPECT_TRUE(a->isAlive());
}
