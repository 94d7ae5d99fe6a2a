// Vehicle units: cargo and mass, the combination chain, configuration texts and persistence.
#include <gtest/gtest.h>

#include <stdexcept>

#include "tests/support/FakeHosts.h"
#include "editor/UniqueIdComponent.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "tests/vehicles/UnitFixture.h"
#include "core/runtime/MapOrigin.h"

using namespace vehicle_test;
using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// Each row makes a different limit the smallest: 10 t / 2 t = 5 units by weight, then a bulk
// capacity of 3, then the 2 units remaining, and last a weight capacity of 0, which loads nothing.
TEST(VehicleCargo, LoadTakesTheSmallestOfWeightBulkAndWhatIsLeft) {
    struct Case {
        float weightCapacity, bulkCapacity, remaining, expected;
    };
    // Gravel made 2 t a unit: 10 t of capacity holds 5 units.
    const Case cases[] = {{10, 20, 30, 5}, {10, 3, 30, 3}, {10, 20, 2, 2}, {0, 20, 30, 0}};
    for (const Case& k : cases) {
        // A fresh world for each row, so neither cargo nor the changed pricing table carries over
        // to the next one.
        UnitWorld uw([](ContractPricing& p) {
            for (auto& info : p.infos)
                if (info.type == LoadType::Gravel) info.bulkWeight = 2000.0f;
        });
        VehicleUnit* u = uw.unit("Truck", uw.set(0));
        // Replaces the fixture's capacities after the unit is awake; loadCargo reads the fields at
        // the time of the call.
        u->loadWeightCapacity = k.weightCapacity;
        u->loadBulkCapacity = k.bulkCapacity;
        auto c = UnitWorld::contract("C1", k.remaining);
        EXPECT_FLOAT_EQ(u->loadCargo(c, false), k.expected);
        EXPECT_FLOAT_EQ(u->loadBulk, k.expected);
        // What goes aboard leaves the contract's remaining amount, so the two always add up to the
        // amount at the start: 30 - 5 = 25 in the first row.
        EXPECT_FLOAT_EQ(c->remaining, k.remaining - k.expected);
        EXPECT_EQ(u->contract == c, k.expected > 0) << "the unit takes the contract only when it loads";
        // 25 x 0.1 is 2.5, rounded up to 3. A load of zero earns nothing, as the last row shows.
        EXPECT_EQ(c->xpBonus, k.expected > 0 ? 3 : 0) << "ceil(25 x 0.1) for loading by hand";
    }
}

TEST(VehicleCargo, LoadingAgainAddsToWhatIsAboardAndKeepsOtherCargo) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Truck", uw.set(0));
    // Bulk is made the tighter limit here: 5 units against the 10 that the weight capacity allows.
    u->loadBulkCapacity = 5.0f;
    auto c = UnitWorld::contract("C1", 3);
    // The second argument marks the loading as skipped; passing false means that the player did it
    // by hand and earns the bonus.
    EXPECT_FLOAT_EQ(u->loadCargo(c, true), 3.0f);
    EXPECT_EQ(c->xpBonus, 0) << "skipped: no bonus";
    // The first load took all 3 units and left 0 remaining, so without this refill the next call
    // would return 0 for want of cargo and not test the room left.
    c->remaining = 10.0f;  // more cargo at the station
    // 5 of capacity less the 3 aboard leaves room for 2, which brings the remaining amount from 10
    // down to 8.
    EXPECT_FLOAT_EQ(u->loadCargo(c, false), 2.0f) << "only what still fits";
    EXPECT_FLOAT_EQ(u->loadBulk, 5.0f);
    EXPECT_FLOAT_EQ(c->remaining, 8.0f);
    EXPECT_FLOAT_EQ(u->loadCargo(c, false), 0.0f) << "full";
    EXPECT_FLOAT_EQ(u->loadBulk, 5.0f) << "a load that finds no room leaves the cargo aboard";
    auto other = UnitWorld::contract("C2", 10);
    // A unit carries one contract at a time. The refused contract must come out untouched, and the
    // unit must keep the one it has.
    EXPECT_FLOAT_EQ(u->loadCargo(other, false), 0.0f);
    EXPECT_EQ(u->contract, c);
    EXPECT_FLOAT_EQ(other->remaining, 10.0f);
    EXPECT_FALSE(u->canTakeContract(*other)) << "busy";
    VehicleUnit* empty = uw.unit("Empty", uw.set(1));
    EXPECT_TRUE(empty->canTakeContract(*other));
    // TestSet lists just gravel, so an empty unit is still refused by its set's acceptsLoad.
    EXPECT_FALSE(empty->canTakeContract(*UnitWorld::contract("C3", 1, LoadType::Passanger))) << "the set does not carry it";
    EXPECT_FALSE(uw.unit("Loose")->acceptsLoadOf(*other)) << "no set, no loads";
}

TEST(VehicleCargo, DeliveryHandsOverOnlyTheUnitsOwnContract) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Truck", uw.set(0));
    auto c = UnitWorld::contract("C1", 30);
    // Loads 10 of the 30 units: the weight capacity of 10 t at 1 t a unit is the smallest limit.
    u->loadCargo(c, false);
    auto stranger = UnitWorld::contract("C2", 30);
    EXPECT_FLOAT_EQ(u->deliverCargo(*stranger, false), 0.0f);
    EXPECT_FLOAT_EQ(u->loadBulk, 10.0f);
    EXPECT_EQ(uw.analytics->count("LoadDelivered"), 0);
    // The same contract, as the career's own copy of it (matched by uid).
    Contract copy = *c;
    EXPECT_FLOAT_EQ(u->deliverCargo(copy, false), 10.0f);
    // The delivered amount is booked on the contract the unit holds, although the call was given
    // the copy.
    EXPECT_FLOAT_EQ(c->delivered, 10.0f);
    // Two roundings of 2.5 up to 3, one for each action; a single rounding of the sum would give
    // 5.
    EXPECT_EQ(c->xpBonus, 6) << "a bonus for loading and one for unloading";
    EXPECT_FLOAT_EQ(u->loadBulk, 0.0f);
    EXPECT_FALSE(u->contract);
    EXPECT_TRUE(uw.w.logContains("Analytics LoadDelivered: Gravel 10"));
    const auto* e = uw.analytics->last("LoadDelivered");
    ASSERT_NE(e, nullptr);
    // The recorder gives parameters back as text, so the quantity is compared with "10" and not
    // with a number.
    EXPECT_EQ(e->value(engine::AnalyticsService::kParameterItemName), "Gravel");
    EXPECT_EQ(e->value(engine::AnalyticsService::kParameterQuantity), "10");
}

TEST(VehicleCargo, CargoWeighsTwiceItsTonnesInKilogramsAndShowsItsProps) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Truck", uw.set(0), 0, 5000.0f);
    // The props are children of the unit and are registered in loadObjects by hand; the unit shows
    // as many of them as its load calls for.
    GameObject* props = GameObject::create("Props", u->transform());
    for (int i = 0; i < 5; ++i) u->loadObjects.emplace_back(GameObject::create("Crate", props->transform()));
    // Mass and props follow the load during a world step and not inside loadCargo, so each change
    // below is followed by a step before it is checked.
    uw.w.step();
    EXPECT_FLOAT_EQ(u->baseMass, 5000.0f);
    auto visible = [&] {
        int n = 0;
        for (auto& o : u->loadObjects) n += o->activeSelf() ? 1 : 0;
        return n;
    };
    EXPECT_EQ(visible(), 0);
    u->loadCargo(UnitWorld::contract("C1", 6), false);  // 6 t of gravel
    uw.w.step();
    // 6 units of gravel are 6 t, counted twice: 5000 + 12000 = 17000 kg. The base mass stays
    // apart, so unloading can return to exactly 5000.
    EXPECT_FLOAT_EQ(u->body->mass(), 5000.0f + 2 * 6 * 1000.0f);
    // 6 / 20 x 5 is 1.5, rounded up to 2, so even a small load shows at least one prop.
    EXPECT_EQ(visible(), 2) << "ceil(6 / 20 x 5)";
    u->loadBulk = 10.0f;  // half the bulk capacity
    uw.w.step();
    // 10 / 20 x 5 is 2.5, rounded up to 3.
    EXPECT_EQ(visible(), 3);
    u->loadBulk = 0.0f;
    u->contract.reset();
    uw.w.step();
    EXPECT_FLOAT_EQ(u->body->mass(), 5000.0f);
    EXPECT_EQ(visible(), 0);
    // The unit's state store carries the lamps that follow the drive state.
    u->s->setBool("breaking", true);
    uw.w.step();
    // Each default is the opposite of the expected value, so the check passes only if the step
    // really wrote the key.
    EXPECT_TRUE(u->s->getBool("BrakeLight", false));
    EXPECT_FALSE(u->s->getBool("RearLight", true));
}

namespace {

// Tractor -> trailer -> trailer, each coupler holding the next by its anchor.
struct Chain {
    VehicleUnit* head;
    TestTrailer* middle;
    TestTrailer* tail;
    TestCoupler* headCoupler;
    TestCoupler* middleCoupler;
};

// Builds the three units in one set, adds couplers and anchors, and then couples from the front
// backwards. The anchor positions are local to their units and give the spacing that the teleport
// test works out.
Chain chain(UnitWorld& uw) {
    Chain c{};
    TestSet* set = uw.set(0);
    auto couple = [](VehicleUnit* u, Vector3 anchorAt) {
        auto* coupler = u->gameObject()->addComponent<TestCoupler>();
        GameObject* anchor = GameObject::create("CouplingAnchor", u->transform());
        anchor->transform()->setLocalPosition(anchorAt);
        coupler->anchor = anchor->transform();
        return coupler;
    };
    auto kingpin = [](TestTrailer* t, Vector3 at) {
        GameObject* k = GameObject::create("Anchor", t->transform());
        k->transform()->setLocalPosition(at);
        t->kingpin = k->transform();
    };
    c.head = uw.unit("Tractor", set, 0);
    c.middle = uw.unit<TestTrailer>("Trailer A", set, 1);
    c.tail = uw.unit<TestTrailer>("Trailer B", set, 2);
    // The couplers must be on the objects before the units wake.
    for (VehicleUnit* u : {c.head, static_cast<VehicleUnit*>(c.middle)}) u->gameObject()->setActive(false);
    c.headCoupler = couple(c.head, {0, 1.2f, -1.5f});
    c.middleCoupler = couple(c.middle, {0, 1.1f, -6.0f});
    c.head->gameObject()->setActive(true);
    c.middle->gameObject()->setActive(true);
    kingpin(c.middle, {0, 1.2f, 5.5f});
    kingpin(c.tail, {0, 1.1f, 4.0f});
    // Each call sets both directions: the coupler's trailer, and the trailer's towing link back to
    // the unit on the coupler's object.
    c.headCoupler->connectTrailer(c.middle);
    c.middleCoupler->connectTrailer(c.tail);
    return c;
}

}  // namespace

TEST(VehicleChain, WalksFromHeadToTailAndSumsTheLoad) {
    UnitWorld uw;
    Chain c = chain(uw);
    EXPECT_EQ(c.head->towedUnit(), c.middle);
    EXPECT_EQ(c.tail->headOfChain(), c.head);
    EXPECT_EQ(c.head->tailOfChain(), c.tail);
    EXPECT_EQ(c.middle->headOfChain(), c.head);
    EXPECT_TRUE(c.head->isInCombinationWith(c.tail));
    EXPECT_TRUE(c.tail->isInCombinationWith(c.head));
    // A unit counts as being in combination with itself.
    EXPECT_TRUE(c.middle->isInCombinationWith(c.middle));
    EXPECT_FALSE(c.head->isInCombinationWith(uw.unit("Stranger")));
    auto job = UnitWorld::contract("C1", 100);
    // Both trailers draw on the same contract and take 10 units each, while the head carries 5
    // units of another one.
    c.middle->loadCargo(job, false);
    c.tail->loadCargo(job, false);
    c.head->loadCargo(UnitWorld::contract("C9", 5), false);
    // The sum runs from the unit asked toward the tail and skips other contracts: the head's own 5
    // units of C9 are left out, so 10 + 10 = 20.
    EXPECT_FLOAT_EQ(c.head->loadedBulkFor(*job), 20.0f);
    EXPECT_FLOAT_EQ(c.tail->loadedBulkFor(*job), 10.0f) << "only units it tows";
    EXPECT_TRUE(c.head->isCarryingLoad());
    c.head->s->setInt("LightMode", 3);
    c.tail->s->setBool("handbrake", false);
    // Called on the last trailer, yet the head's store is emptied as well, so the shutdown reaches
    // the whole combination from whichever unit it starts.
    c.tail->shutDownCombination();
    EXPECT_TRUE(c.head->s->ints().empty());
    EXPECT_TRUE(c.tail->s->bools().empty());
    // Called on the head but carried out by the coupler just before the tail, so the middle
    // trailer becomes the new tail.
    c.head->detachLastTrailer();
    EXPECT_EQ(c.middleCoupler->disconnects, 1);
    EXPECT_EQ(c.head->tailOfChain(), c.middle);
    // A coupling loop ends the walks instead of hanging them.
    c.middleCoupler->trailer = c.head;
    // Which unit a looped walk ends on is left open; the test asks just that it ends on one.
    EXPECT_NE(c.head->tailOfChain(), nullptr);
    EXPECT_FALSE(c.head->isInCombinationWith(uw.unit("Other")));
}

TEST(VehicleChain, TeleportLinesTheTrailersUpBehindWithTheSameHeading) {
    UnitWorld uw;
    Chain c = chain(uw);
    // Gives the trailer some speed, so the last check proves that teleporting stops it.
    c.middle->body->setVelocity({3, 0, 0});
    // Turning a quarter away from +z makes the trailers line up along -x, so a mix-up of local and
    // world axes would show in the positions.
    Quaternion heading = Quaternion::euler(0, 90, 0);  // facing +x
    c.head->teleport({100, 0, 50}, heading);
    EXPECT_TRUE(c.head->transform()->position() == Vector3(100, 0, 50));
    // Coupling point 1.5 behind the tractor, kingpin 5.5 ahead of the trailer's origin: 7 behind.
    EXPECT_TRUE(c.middle->transform()->position() == Vector3(100 - 7.0f, 0, 50));
    EXPECT_TRUE(c.middle->transform()->rotation() == heading);
    // The second coupling point lies 6.0 behind the middle trailer's origin and the kingpin 4.0
    // ahead of the tail's, which adds 10: x = 100 - 7 - 10 = 83. Each pair of anchors has the same
    // height, so y stays 0.
    EXPECT_TRUE(c.tail->transform()->position() == Vector3(100 - 7.0f - 10.0f, 0, 50));
    EXPECT_LT(c.middle->body->velocity().magnitude(), 1e-4f);
}

TEST(VehicleConfig, TextSetsModValuesByIdAndStopsAtAValueThatDoesNotParse) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Bus", uw.set(0));
    auto* paintA = GameObject::create("Body", u->transform())->addComponent<TestMod>();
    auto* paintB = GameObject::create("Roof", u->transform())->addComponent<TestMod>();
    auto* wheels = GameObject::create("Wheels", u->transform())->addComponent<TestMod>();
    // Two mods share an id on purpose, since an entry applies to each mod with that id and not
    // just the first one found.
    paintA->id = paintB->id = "Paint";
    wheels->id = "Rims";
    // Waking may already have loaded the mod, so the test compares with this count and not with
    // zero.
    int loadsBefore = paintA->loads;
    // An entry is the mod's id followed by comma-separated fields of the form key:type = value;
    // semicolons separate the entries.
    u->applyConfigString("Paint,color:c = #FF0000");
    ASSERT_EQ(paintA->loads, loadsBefore + 1);
    const auto* red = paintA->held.find("color");
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(std::get<engine::Color>(*red) == engine::Color::red());
    EXPECT_EQ(paintB->held.size(), 1u) << "every mod of that id";
    u->applyConfigString("Paint");
    EXPECT_EQ(paintA->loads, loadsBefore + 1) << "an entry without assignments changes nothing";
    // "Wheels" is the object's name and not a mod id, so that entry matches nothing and its bad
    // number does no harm. The Rims entry then mixes valid fields with odd spacing, repeated
    // separators and malformed fields.
    u->applyConfigString("Wheels,n:i = notanumber; Rims , count : i : x = 4 = 5, skin_texture:s = Resources/Skins/A , shiny:b = TRUE,"
                         "k:f=0.5, bad, noType = 3, odd:q = 1");
    EXPECT_EQ(std::get<int32_t>(*wheels->held.find("count")), 4) << "type between the first two ':', value between the first two '='";
    EXPECT_EQ(std::get<std::string>(*wheels->held.find("skin_texture")), "Resources/Skins/A");
    EXPECT_TRUE(std::get<bool>(*wheels->held.find("shiny")));
    EXPECT_FLOAT_EQ(std::get<float>(*wheels->held.find("k")), 0.5f);
    // The four are count, skin_texture, shiny and k; bad, noType and odd are dropped without
    // ending the text.
    EXPECT_EQ(wheels->held.size(), 4u) << "fields without '=', without ':' or of another type are ignored";
    EXPECT_TRUE(uw.w.logContains("count= 4"));
    // A bad number ends the text: what came before stays applied.
    EXPECT_THROW(u->applyConfigString("Rims,a:i = 7;Paint,n:i = 1.5;Rims,a:i = 8"), std::invalid_argument);
    EXPECT_EQ(std::get<int32_t>(*wheels->held.find("a")), 7);
    // A boolean must parse too: TRUE was accepted above in capitals, while yes throws.
    EXPECT_THROW(u->applyConfigString("Rims,flag:b = yes"), std::invalid_argument);
}

namespace {

// Saves the unit's mods and state store to memory and hands back the raw bytes, so tests can
// inspect, cut or extend a block without a profile.
std::vector<uint8_t> blockOf(VehicleUnit* u) {
    engine::MemoryStream stream;
    engine::BinaryWriter w(stream);
    u->save(w);
    return stream.takeBytes();
}

// Takes the bytes by value, so a caller that passes a variable keeps its own copy and can use it
// again.
void readBlock(VehicleUnit* u, std::vector<uint8_t> bytes) {
    engine::MemoryStream stream(std::move(bytes));
    engine::BinaryReader r(stream);
    u->load(r);
}

// A unit with two mods (one without a uid) and some state.
VehicleUnit* moddedUnit(UnitWorld& uw, const char* name, TestMod** paint = nullptr, TestMod** rims = nullptr) {
    VehicleUnit* u = uw.unit(name, uw.set(0));
    auto* p = GameObject::create("Body", u->transform())->addComponent<TestMod>();
    // The uids are fixed, so a block saved from one unit made here finds the matching mods in
    // another one.
    p->uid = "paint-1";
    GameObject* hidden = GameObject::create("Rims", u->transform());
    auto* r = hidden->addComponent<TestMod>();
    r->uid = "rims-1";
    hidden->setActive(false);  // inactive mods are stored too
    if (paint) *paint = p;
    if (rims) *rims = r;
    return u;
}

}  // namespace

TEST(VehicleData, BlockCarriesModsByUidAndTheStateStore) {
    UnitWorld uw;
    TestMod *paint, *rims;
    VehicleUnit* u = moddedUnit(uw, "Truck", &paint, &rims);
    paint->held.put("color", engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    paint->held.put("skin_texture", std::string("Skins/Stripes"));
    paint->held.put("rotation", Quaternion::euler(0, 45, 0));  // a kind the block cannot hold
    rims->held.put("obj", 2);
    rims->held.put("offset", Vector3(1, 2, 3));
    auto* noUid = GameObject::create("Decals", u->transform())->addComponent<TestMod>();
    u->s->setFloat("Fuel", 42.5f);
    u->s->setInt("LightMode", 2);
    u->s->setBool("MainDoor", true);
    u->s->setString("GearText", "3");
    auto bytes = blockOf(u);
    // The uid is written back to the mod itself, since a record without one could not be matched
    // on loading.
    EXPECT_FALSE(noUid->uid.empty()) << "a mod without uid gets one when saved";
    {
        engine::MemoryStream s(bytes);
        engine::BinaryReader r(s);
        // The block starts with the number of mods, here paint, rims and the decals; each record
        // then has the uid, the number of entries and the entries.
        EXPECT_EQ(r.readInt32(), 3);
        EXPECT_EQ(r.readString(), "paint-1");
        // Paint holds three values, of which color and skin_texture are stored. The count has to
        // match what is written, or a reader would run on into the next record.
        EXPECT_EQ(r.readInt32(), 2) << "the quaternion is neither written nor counted";
    }
    // From here on paint and rims point to the mods of the copy, so the checks below look at what
    // was loaded and not at the source.
    VehicleUnit* copy = moddedUnit(uw, "Copy", &paint, &rims);
    readBlock(copy, bytes);
    EXPECT_TRUE(std::get<engine::Color>(*paint->held.find("color")) == engine::Color(0.1f, 0.2f, 0.3f, 1.0f));
    EXPECT_EQ(std::get<std::string>(*paint->held.find("skin_texture")), "Skins/Stripes");
    EXPECT_EQ(paint->held.find("rotation"), nullptr);
    EXPECT_EQ(std::get<int32_t>(*rims->held.find("obj")), 2);
    EXPECT_TRUE(std::get<Vector3>(*rims->held.find("offset")) == Vector3(1, 2, 3));
    // The copy has no Decals mod. Its record must still be read to its end, because the state
    // store follows it in the block.
    EXPECT_TRUE(uw.w.logContains("no mod with uid")) << "the third record finds no component, the others load";
    EXPECT_FLOAT_EQ(copy->s->getFloat("Fuel", 0), 42.5f);
    EXPECT_EQ(copy->s->getInt("LightMode", 0), 2);
    EXPECT_TRUE(copy->s->getBool("MainDoor", false));
    EXPECT_EQ(copy->s->getString("GearText", ""), "3");
    // Spare zero bytes after the last record are fine.
    bytes.resize(bytes.size() + 16, 0);
    // Emptied first, so that the fuel value can come only from the second read.
    copy->s->clearAll();
    readBlock(copy, bytes);
    EXPECT_FLOAT_EQ(copy->s->getFloat("Fuel", 0), 42.5f);
}

TEST(VehicleData, DamagedBlocksAreLoggedAndKeepWhatWasRead) {
    UnitWorld uw;
    TestMod *paint, *rims;
    VehicleUnit* u = moddedUnit(uw, "Truck", &paint, &rims);
    paint->held.put("color", engine::Color::red());
    rims->held.put("obj", 1);
    u->s->setFloat("Fuel", 10.0f);
    auto good = blockOf(u);

    VehicleUnit* target = moddedUnit(uw, "Target", &paint, &rims);
    // Writes the same count twice, as the number of mods and as the number of entries in the first
    // record.
    auto hostile = [](int32_t count) {
        engine::MemoryStream s;
        engine::BinaryWriter w(s);
        w.writeInt32(count);
        w.writeString("paint-1");
        w.writeInt32(count);
        return s.takeBytes();
    };
    // Counts far beyond the bytes left are refused before anything is read or made.
    readBlock(target, hostile(0x7fffffff));
    // The position is the offset of the count itself: 0, as it is the first thing in the block.
    // 0x7fffffff is 2147483647.
    EXPECT_TRUE(uw.w.logContains("Invalid count 2147483647 at 0"));
    EXPECT_EQ(paint->loads, 1) << "only the wake-up load";
    engine::MemoryStream s1;
    {
        engine::BinaryWriter w(s1);
        w.writeInt32(1);
        w.writeString("paint-1");
        w.writeInt32(0x40000000);  // entries
    }
    readBlock(target, s1.takeBytes());
    // This time the number of mods is plausible and the entry count is refused: it lies at 4 bytes
    // of count + 1 length byte + 7 characters = 12.
    EXPECT_TRUE(uw.w.logContains("Invalid count 1073741824 at 12"));
    EXPECT_EQ(paint->loads, 1);
    // Cut short inside the second record: the first mod keeps what it read.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2 + 8));
    // Cleared so that the message looked for below must come from this read and not from the ones
    // before.
    uw.w.log().clear();
    readBlock(target, cut);
    EXPECT_TRUE(std::get<engine::Color>(*paint->held.find("color")) == engine::Color::red());
    EXPECT_TRUE(uw.w.logContains("could not be read"));
    // An empty block (no stored data): the first count fails, nothing changes.
    target->s->setFloat("Fuel", 3.0f);
    readBlock(target, {});
    EXPECT_FLOAT_EQ(target->s->getFloat("Fuel", 0), 3.0f);
    // An unknown record tag ends the block (its value's size is unknown).
    engine::MemoryStream s2;
    {
        engine::BinaryWriter w(s2);
        w.writeInt32(1);
        w.writeString("rims-1");
        w.writeInt32(2);
        w.writeString("obj");
        w.writeInt32(1);
        w.writeInt32(5);
        w.writeString("weird");
        // The first entry, obj, is valid; this tag makes the second one unreadable, and with it
        // the whole record.
        w.writeInt32(77);
        w.writeInt32(0);
    }
    int rimsLoads = rims->loads;
    readBlock(target, s2.takeBytes());
    // Entries are gathered first and handed to the mod together, so the valid obj = 5 does not
    // reach it either.
    EXPECT_EQ(rims->loads, rimsLoads) << "a record with an unknown tag is not applied";
    EXPECT_TRUE(uw.w.logContains("Unknown record tag 77"));
}

TEST(VehicleData, ProfileRoundTripOfPoseCouplingContractLoadAndDataBlock) {
    UnitWorld uw;
    std::shared_ptr<Contract> job = UnitWorld::contract("C-7", 50);
    // Answers just the contract lookup. The profile stores a contract by its uid, and loading
    // needs a host that turns the uid back into the object.
    struct Contracts : VehicleHost::Null {
        std::shared_ptr<Contract> job;
        std::shared_ptr<Contract> findContract(std::string_view uid) override { return uid == job->uid ? job : nullptr; }
    };
    test::installHost<VehicleHost, Contracts>().job = job;
    const Vector3 savedAt{12.5f, 3.0f, -40.0f};
    {
        TestMod* paint;
        VehicleUnit* u = moddedUnit(uw, "Truck", &paint);
        u->index = 1;
        // The set's own index and the unit's index form the key prefix, here Vehicle_2_1_, so both
        // must be the same again when the unit is loaded.
        static_cast<TestSet*>(u->group())->own = 2;
        paint->held.put("color", engine::Color::blue());
        u->s->setFloat("Fuel", 77.0f);
        u->loadCargo(job, false);
        u->transform()->setPositionAndRotation(savedAt, Quaternion::euler(0, 30, 0));
        u->saveToProfile();
        EXPECT_TRUE(uw.w.logContains("Saving vehicle Hauler (T4) 2 1"));
        EXPECT_TRUE(uw.w.logContains("Save Connection Hauler (T4) -1 -1"));
        ProfileStore* p = uw.profiles->profile.get();
        // The default of 0 differs from the stored -1, so this shows that a unit without a trailer
        // writes its lack of a coupling explicitly.
        EXPECT_EQ(p->getInt("Vehicle_2_1_con_group", 0), -1);
        EXPECT_EQ(p->getInt("Vehicle_2_1_con_index", 0), -1);
        EXPECT_EQ(p->getString("Vehicle_2_1_contract", ""), "C-7");
        // Written to disk before the unit is destroyed, because the second half reads a new store
        // made from the same folder.
        p->save();
        engine::destroyImmediate(u->gameObject());
    }
    // The game starts again: the profile comes from its file, the vehicle from its template.
    uw.profiles->profile = std::make_shared<ProfileStore>(uw.profileFolder().string());
    TestMod* paint;
    VehicleUnit* u = moddedUnit(uw, "Truck", &paint);
    u->index = 1;
    static_cast<TestSet*>(u->group())->own = 2;
    u->load();
    u->loadInstance();
    u->loadConnection();
    // The height comes back as 3.0 + 1.5 = 4.5, while x and z are unchanged.
    EXPECT_TRUE(u->transform()->position() == savedAt + Vector3(0, 1.5f, 0)) << "restored 1.5 m above the saved point";
    EXPECT_TRUE(u->transform()->rotation() == Quaternion::euler(0, 30, 0));
    // The same object that the host returned, not a new contract with an equal uid.
    EXPECT_EQ(u->contract, job);
    EXPECT_FLOAT_EQ(u->loadBulk, 10.0f);
    EXPECT_FLOAT_EQ(u->s->getFloat("Fuel", 0), 77.0f);
    EXPECT_TRUE(std::get<engine::Color>(*paint->held.find("color")) == engine::Color::blue());
    EXPECT_TRUE(uw.w.logContains("Load Connection Hauler (T4) -1 -1"));
}

TEST(VehicleData, SaveMaskAndTemporarySetsDecideWhatIsStored) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Truck", uw.set(4));
    ProfileStore* p = uw.profiles->profile.get();
    auto* set = static_cast<TestSet*>(u->group());
    // Mask 1 stores the contract but no data block, and mask 2 the reverse; the fixture's default
    // of 3 stores both.
    set->mask = 1;
    u->saveToProfile();
    EXPECT_TRUE(p->getBytes("Vehicle_4_0_data").empty());
    // A unit without a contract writes an empty text. The default of "none" tells that apart from
    // a key that was never written.
    EXPECT_EQ(p->getString("Vehicle_4_0_contract", "none"), "");
    set->mask = 2;
    // A new set index gives new keys, so the entries of the first save cannot hide what the second
    // one leaves out.
    set->own = 5;
    u->saveToProfile();
    EXPECT_FALSE(p->getBytes("Vehicle_5_0_data").empty());
    EXPECT_EQ(p->getString("Vehicle_5_0_contract", "none"), "none");
    // An own index of -1 marks a temporary set, which is skipped even with both mask bits on.
    set->own = -1;
    set->mask = 3;
    size_t before = p->valueCount();
    u->saveToProfile();
    // Moved after the save, so a load that did read something would pull the unit away from this
    // point.
    u->transform()->setPosition({9, 9, 9});
    u->loadInstance();
    EXPECT_EQ(p->valueCount(), before) << "a temporary set is never stored";
    EXPECT_TRUE(u->transform()->position() == Vector3(9, 9, 9)) << "nor read";
}

TEST(VehicleData, PositionsAreStoredInMapCoordinatesAroundTheFloatingOrigin) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Truck", uw.set(0));
    MapOrigin::setOffsetProvider([] { return engine::Vector3D(1000, 0, 2000); });
    u->transform()->setPosition({5, 0, 5});
    u->saveInstance();
    // The offset is added on saving: 5 + 1000 and 5 + 2000. The stored position therefore stays
    // valid when the origin has moved by the next load.
    EXPECT_TRUE(uw.profiles->profile->getVector3("Vehicle_0_0_pos", {}) == Vector3(1005, 0, 2005));
    u->loadInstance();
    // Loading subtracts the offset again and adds the 1.5 m of height.
    EXPECT_TRUE(u->transform()->position() == Vector3(5, 1.5f, 5));
    // The provider is global, so leaving it set would shift the positions in tests that run later
    // in the same process.
    MapOrigin::setOffsetProvider(nullptr);
}

TEST(VehicleUnitIndexes, UidsAndMirrorsAreFoundByIndexBuiltOnce) {
    UnitWorld uw;
    VehicleUnit* u = uw.unit("Truck", uw.set(0));
    auto* a = GameObject::create("A", u->transform())->addComponent<TestMod>();
    a->uid = "a";
    auto* unnamed = GameObject::create("B", u->transform())->addComponent<TestMod>();
    // Both mods are in place before this first lookup, which builds the index and gives the
    // unnamed mod its uid.
    EXPECT_EQ(u->findByUid("a"), a);
    EXPECT_FALSE(unnamed->uid.empty()) << "given a uid when the index is built";
    EXPECT_EQ(u->findByUid(unnamed->uid), unnamed);
    // An unknown uid gives null, so callers must check the result before using it.
    EXPECT_EQ(u->findByUid("missing"), nullptr);
}
