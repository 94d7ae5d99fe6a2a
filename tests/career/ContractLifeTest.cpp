// Contracts from their making to their payout: the price, deadline, fine and experience of a new
// contract, the checks on accepting one, loading and unloading at stations, the ending and the
// payment that happens once, also across a quit while the result is open.
#include <cmath>

#include "career/LoadingStation.h"
#include "career/MapPoint.h"
#include "career/StationDecoration.h"
#include "career/TransportCompany.h"
#include "editor/EditorSelection.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "tests/career/CareerFixture.h"

using test::CareerFixture;

namespace {

// One case: the bonus passed in, and the price and deadline expected from it.
struct Made {
    float bonus;
    int price;
    float expires;
};

}  // namespace

// A higher bonus raises the price and shortens the time. With two travels the base time is 0.2 *
// 100 * 2 = 40; bonus 0 gives 10 + 1.2 * 40 = 58 and price 1000, bonus 0.2 gives 10 + 1.0 * 40 =
// 50 and price 1200.
TEST_F(CareerFixture, ANewContractIsPricedAndTimedFromItsBonus) {
    ui->time = 10.0;
    // 45 gravel need two travels of 30; base price 1000 at distance 100.
    for (Made m : {Made{0.0f, 1000, 10.0f + 1.2f * 0.2f * 100.0f * 2.0f}, Made{0.2f, 1200, 10.0f + 1.0f * 0.2f * 100.0f * 2.0f}}) {
        auto c = Contract::createJobWithBonus(m.bonus, LoadType::Gravel, {"A", "1"}, {"B", "2"}, std::nullopt, 1000.0f, 45.0f, 100.0f);
        EXPECT_EQ(c->price, m.price) << m.bonus;
        EXPECT_NEAR(c->expiresTime, m.expires, 1e-3) << m.bonus;
        EXPECT_FLOAT_EQ(c->startTime, 10.0f);
        EXPECT_EQ(c->fine, 200) << "the bonus does not enter the fine";
        EXPECT_EQ(c->xp, 10) << "1000 / 100 per experience point";
        EXPECT_FLOAT_EQ(c->remaining, 45.0f);
        EXPECT_FALSE(c->accepted);
        EXPECT_EQ(c->vehicleIndex, -1);
    }
    // No bonus is passed here, so the price is checked as a range, from 1000 at bonus 0 to 1200 at
    // bonus 0.2. Equal arguments must still give different uids, since contracts are told apart by
    // them.
    auto a = Contract::createJob(LoadType::Gravel, {"A", "1"}, {"B", "2"}, std::nullopt, 1000.0f, 45.0f, 100.0f);
    auto b = Contract::createJob(LoadType::Gravel, {"A", "1"}, {"B", "2"}, std::nullopt, 1000.0f, 45.0f, 100.0f);
    EXPECT_NE(a->uid, b->uid);
    EXPECT_GE(a->price, 1000);
    EXPECT_LE(a->price, 1200);
}

// Each amount is scaled by delivered / 45. For 18 that is 0.4: earnings 400, experience 36, and a
// fine of 200 * 0.6 = 120. The share is not capped, so 60 delivered earns 1333.
TEST_F(CareerFixture, EarningsFineAndExperienceFollowTheDeliveredShare) {
    struct Case {
        float delivered;
        ContractStatus status;
        int earnings, fineDue, earnedXp;
    };
    const Case cases[] = {
        {0.0f, ContractStatus::GiveUp, 0, 200, 0},
        {18.0f, ContractStatus::GiveUp, 400, 120, 36},  // 40 %: fine on the 60 % left
        {45.0f, ContractStatus::Completed, 1000, 0, 90},
        {22.5f, ContractStatus::Completed, 500, 0, 45},  // completed owes no fine whatever is left
        {45.0f, ContractStatus::Expired, 1000, 0, 90},   // late but whole: no fine
        // More than ordered: the fine is 0, never a bonus.
        {60.0f, ContractStatus::GiveUp, 1333, 0, 120},
    };
    for (const Case& k : cases) {
        auto c = gravelContract();
        c->delivered = k.delivered;
        c->status = k.status;
        // A bonus outside the share: earnedXp must leave it out and totalXp must add it whole,
        // even when nothing was delivered.
        c->xpBonus = 7;
        EXPECT_EQ(c->earnings(), k.earnings) << k.delivered;
        EXPECT_EQ(c->fineDue(), k.fineDue) << k.delivered;
        EXPECT_EQ(c->earnedXp(), k.earnedXp) << k.delivered;
        EXPECT_EQ(c->totalXp(), k.earnedXp + 7);
    }
    auto c = gravelContract();
    // Exactly the expiresTime that gravelContract sets; the contract expires strictly after it.
    ui->time = 100.0;
    EXPECT_FALSE(c->isExpired()) << "the deadline itself is still in time";
    ui->time = 100.01;
    EXPECT_TRUE(c->isExpired());
}

// Covers three outcomes of tryAcceptContract: refused with a message, accepted at once, or left
// waiting on a question. A true result therefore does not prove that the contract was accepted.
TEST_F(CareerFixture, AcceptingChecksTheLevelAndTheVehicles) {
    cargo->owned = {{0, "Tipper", "Tipper", false, {LoadType::Gravel}, 30, 30, "", ""}};
    // Below the level: refused with the level message.
    auto high = gravelContract();
    high->requiredLevel = 3;
    // The own index of the tipper above, so a suitable vehicle is out and no question is needed.
    cargo->live = {0};
    EXPECT_FALSE(manager->tryAcceptContract(high));
    EXPECT_EQ(ui->messages.back(), "no_enough_level");
    high->levelUnlocked = true;
    EXPECT_TRUE(manager->tryAcceptContract(high)) << "a video waived the level";

    // No owned vehicle takes the load.
    auto sand = gravelContract();
    sand->load = LoadType::Sand;
    EXPECT_FALSE(manager->tryAcceptContract(sand));
    EXPECT_EQ(ui->messages.back(), "no_vehicle_compatible");

    // The suitable vehicle is put away: a question, and true whatever the answer.
    cargo->live.clear();
    auto waiting = gravelContract();
    EXPECT_TRUE(manager->tryAcceptContract(waiting));
    EXPECT_EQ(ui->question, "warning_vehicle_on_garage");
    EXPECT_FALSE(waiting->accepted);
    // Answering yes is what accepts the contract; until then it is merely pending.
    ui->yes();
    EXPECT_TRUE(waiting->accepted);
    // The two are high and waiting; the refused sand contract was not added.
    ASSERT_EQ(manager->contracts->size(), 2u);
    EXPECT_EQ(manager->actual, high) << "the first accepted stays the active one";
}

// Follows one result through three managers on the same profile folder: the first finishes the
// contract, the second shows and pays it, the third must find it gone.
TEST_F(CareerFixture, ACompletedContractIsPaidOnceAcrossAQuitWithItsResultOpen) {
    const std::int32_t before = balance();
    auto c = gravelContract();
    manager->addContract(c);
    // Set by hand, as no station or vehicle takes part in this test.
    c->remaining = 0;
    c->delivered = 45;
    c->xpBonus = 5;
    world.step();  // the end check finishes it
    // A finished contract moves from contracts to results and waits there until its dialog closes.
    EXPECT_TRUE(manager->contracts->empty());
    ASSERT_EQ(manager->results.size(), 1u);
    EXPECT_EQ(c->status, ContractStatus::Completed);
    EXPECT_TRUE(ui->dialogShown()) << "the result is on screen";
    EXPECT_EQ(balance(), before) << "paid only when the result closes";

    // Quit with the result open: everything is saved, the game ends.
    profiles->save(false);
    world.step(2);
    // Destroyed at once, so the old manager is gone before its successor is made.
    engine::destroyImmediate(manager->gameObject());
    // The callback belongs to the destroyed manager. Clearing it also frees the dialog, so the
    // next manager can show the result.
    ui->closeMessage = nullptr;  // the screen went with the game

    // Start again on the same files.
    profiles->profile = std::make_shared<ProfileStore>(folder.string());
    manager = makeManager();
    ASSERT_EQ(manager->results.size(), 1u) << "the unpaid result came back";
    // Compared by uid, because the contract read back from the files is a new object and not c.
    EXPECT_EQ(manager->results.front()->uid, c->uid);
    EXPECT_EQ(manager->results.front()->status, ContractStatus::Completed);
    world.step();
    ASSERT_TRUE(ui->dialogShown()) << "and is shown again";
    EXPECT_EQ(balance(), before);
    ui->closeShownMessage();
    EXPECT_EQ(balance(), before + 1000);
    EXPECT_EQ(levels->getXp(), 95) << "90 earned and 5 for loading by hand";
    // The result has already left the list, so this uid finds nothing to pay.
    manager->closeResult(c->uid);
    EXPECT_EQ(balance(), before + 1000) << "a second close pays nothing";

    // And another start finds nothing left to pay.
    profiles->save(false);
    world.step(2);
    engine::destroyImmediate(manager->gameObject());
    profiles->profile = std::make_shared<ProfileStore>(folder.string());
    manager = makeManager();
    // The paid result must be gone from the saved files as well as from memory; otherwise each
    // start would pay it again.
    EXPECT_TRUE(manager->results.empty());
    EXPECT_EQ(balance(), before + 1000);
}

TEST_F(CareerFixture, AResultReplacedOnScreenComesBackAndIsStillPaid) {
    auto c = gravelContract();
    manager->addContract(c);
    // remaining stays at 45, so the contract finishes on the delivered amount alone.
    c->delivered = 45;
    world.step();
    ASSERT_TRUE(ui->dialogShown());
    // Another message takes the dialog: the result's close never runs.
    ui->closeMessage = nullptr;
    world.step();
    ASSERT_TRUE(ui->dialogShown()) << "shown again once the dialog is free";
    // Read after the second showing, so the 1000 below comes from closing that one.
    const std::int32_t before = balance();
    ui->closeShownMessage();
    EXPECT_EQ(balance(), before + 1000);
}

TEST_F(CareerFixture, AGivenUpContractCostsItsFineAndLatenessEndsAsExpired) {
    const std::int32_t before = balance();
    auto given = gravelContract();
    manager->addContract(given);
    // Nothing was delivered, so the whole fine of 200 falls due when the result closes.
    manager->finishContract(given, ContractStatus::GiveUp);
    ui->closeShownMessage();
    EXPECT_EQ(balance(), before - 200);
    // Ending a contract reports one event; closing its result adds none.
    EXPECT_EQ(analytics->count("FinishContract"), 1);

    auto late = gravelContract();
    manager->addContract(late);
    late->delivered = 45;
    // Past the deadline of 100 with all 45 delivered: lateness decides the status, while the full
    // delivery still decides the money.
    ui->time = 150.0;
    world.step();
    EXPECT_EQ(late->status, ContractStatus::Expired);
    ui->closeShownMessage();
    EXPECT_EQ(balance(), before - 200 + 1000) << "late but whole: no fine";
}

namespace {

// Two company places with a station each, the depot, and a driven vehicle the test moves around.
struct Stations {
    engine::GameObject* a;
    engine::GameObject* b;
    LoadingStation* start;
    LoadingStation* end;
};

// Places two sites so that the contracts of gravelContract find their stations: a PlaceRef names
// an object in ui.placed and the uid of a station on it. Both docks are called Dock1, so only the
// pair tells them apart.
Stations makeStations(test::CareerFixture& f, test::TestWorld& world, test::FakeCareerHost& ui) {
    auto site = [&](const char* id, engine::Vector3 at) {
        engine::GameObject* o = world.create(id);
        o->transform()->setPosition(at);
        auto* p = o->addComponent<MapPoint>();
        p->GPSPos.emplace_back(o->transform());
        engine::GameObject* dock = world.create("Dock1");
        // Kept off until the uid, the parent and forceSkip are set, so the station is never active
        // half built.
        dock->setActive(false);
        dock->transform()->setParent(o->transform(), false);
        auto* s = dock->addComponent<LoadingStation>();
        s->uid = "Dock1";
        // The station moves cargo as skipped, without hand-loading experience. That is why the
        // delivery test ends with exactly 90.
        s->forceSkip = true;
        dock->setActive(true);
        ui.placed[id] = o;
        return std::pair{o, s};
    };
    auto [a, sa] = site("SiteA", {0, 0, 0});
    // Far enough from SiteA that a vehicle at one station is not at the other.
    auto [b, sb] = site("SiteB", {2000, 0, 0});
    engine::GameObject* depot = world.create("Depot");
    // Contracts give no GPS target in a scene without a depot.
    depot->addComponent<TransportCompanyDepot>();
    ui.placed["Depot"] = depot;
    (void)f;
    // The order must match the fields of Stations: both sites, then both stations.
    return {a, b, sa, sb};
}

}  // namespace

// Two full travels: 30 of the 45 first, then the last 15. Between them the GPS target swings from
// the start to the end and back, depending on whether a unit carries cargo.
TEST_F(CareerFixture, AContractIsLoadedAtItsStartDeliveredAtItsEndAndPaid) {
    Stations s = makeStations(*this, world, *ui);
    auto* unit = world.create("Truck")->addComponent<test::FakeUnit>();
    unit->capacity = 30;
    cargo->units = {unit};
    engine::Vector3 at = s.start->transform()->position();
    // Captures at by reference, so each later assignment to it moves the driven vehicle.
    ui->vehicle = [&at] { return std::optional<CareerHost::Visitor>({at, 0.0f}); };

    auto c = gravelContract();
    manager->addContract(c);
    EXPECT_EQ(c->getGpsTarget(), (PlaceRef{"SiteA", "Dock1"}));
    EXPECT_EQ(s.end->stationRef(), (PlaceRef{"SiteB", "Dock1"}));
    world.step(2);
    EXPECT_FLOAT_EQ(unit->load, 30.0f) << "one travel's worth";
    EXPECT_FLOAT_EQ(c->remaining, 15.0f);
    EXPECT_EQ(c->xpBonus, 0) << "skipped: no hand-loading experience";
    EXPECT_EQ(c->getGpsTarget(), c->end) << "with cargo aboard the GPS leads to the end";

    // At the end station the load is delivered; 15 are left for a second travel.
    at = s.end->transform()->position();
    world.step(2);
    EXPECT_FLOAT_EQ(c->delivered, 30.0f);
    EXPECT_EQ(ui->messages.back(), "unload_msg_more");
    EXPECT_EQ(c->getGpsTarget(), c->start);
    at = s.start->transform()->position();
    // The unit has room for 30 but takes the 15 that are left, which brings remaining to 0.
    world.step(2);
    at = s.end->transform()->position();
    // Delivers the rest, 30 + 15 = 45, and leaves time for the end check to finish the contract.
    world.step(3);
    EXPECT_TRUE(c->isFullyDelivered());
    EXPECT_EQ(c->status, ContractStatus::Completed);
    EXPECT_EQ(manager->actual, nullptr);
    // The result is still open and unpaid here, so the whole 1000 shows up in the difference.
    const std::int32_t before = balance();
    ui->closeShownMessage();
    EXPECT_EQ(balance(), before + 1000);
    EXPECT_EQ(levels->getXp(), 90);
}

TEST_F(CareerFixture, WithoutADepotOrADrivenVehicleThereIsNoGpsTarget) {
    auto c = gravelContract();
    EXPECT_TRUE(c->getGpsTarget().isEmpty()) << "no depot in the scene";
    makeStations(*this, world, *ui);
    // The depot is now there and no unit carries the cargo, so the target is the start.
    EXPECT_EQ(c->getGpsTarget(), c->start);
    // The depot remains; the missing drivable vehicle alone empties the target.
    cargo->drivable = false;
    EXPECT_TRUE(c->getGpsTarget().isEmpty());
}

// A place with no object and a place whose object has no station are different values, and saving
// must not blur them.
TEST_F(CareerFixture, ANonePlaceAndAnEmptyPlaceStayEqualAcrossTheProfile) {
    auto c = gravelContract();
    c->start = PlaceRef{};
    c->end = PlaceRef{"Depot", ""};
    c->saveToProfile(profile(), 0);
    profile().save();
    // A second store on the same folder, so the values come from the files and not from the first
    // store's memory.
    ProfileStore reloaded(folder.string());
    Contract r = Contract::loadFromProfile(reloaded, 0);
    EXPECT_EQ(r.start, PlaceRef{});
    EXPECT_TRUE(r.start.isEmpty());
    EXPECT_EQ(r.end, (PlaceRef{"Depot", ""}));
    EXPECT_NE(r.end, (PlaceRef{"Depot", "Dock1"})) << "same object, another station";
}

namespace {
// A decoration with a fixed chance per slot.
struct Crates : engine::Cloneable<Crates>, StationDecoration {
    const char* typeName() const override { return "Crates"; }
    // At 1 every slot that may be covered is covered, at 0 none is, so the cases below do not
    // depend on luck.
    float chance = 1.0f;
    float decorationChance() const override { return chance; }
};
}  // namespace

// The decoration copies its object onto slots by its chance, leaving three free; parking skips them.
TEST_F(CareerFixture, AStationsDecorationCoversSlotsButLeavesThreeFreeForParking) {
    // At chance 1 the covered count is slots minus three, never below zero: 5 slots give 2, while
    // 3 and 1 give 0. Chance 0 covers none, even of 6.
    struct Case {
        int slots;
        float chance;
        size_t covered;
    };
    for (const Case& k : {Case{5, 1.0f, 2}, Case{3, 1.0f, 0}, Case{6, 0.0f, 0}, Case{1, 1.0f, 0}}) {
        engine::GameObject* dock = world.create("Dock");
        // Covering happens as the dock is activated, so the slots and the group have to be set
        // while it is off.
        dock->setActive(false);
        auto* s = dock->addComponent<LoadingStation>();
        s->uid = "Dock";
        for (int i = 0; i < k.slots; ++i) {
            engine::GameObject* slot = world.create("Slot");
            slot->transform()->setParent(dock->transform(), false);
            // Slots stand 5 apart, so a position identifies its slot in the comparisons below.
            slot->transform()->setLocalPosition({5.0f * float(i), 0, 0});
            s->areasPos.emplace_back(slot->transform());
        }
        engine::GameObject* goods = world.create("Goods");
        goods->transform()->setParent(dock->transform(), false);
        // The original stays hidden as the template, which is why the copies are checked for being
        // switched on.
        goods->setActive(false);
        auto* crates = goods->addComponent<Crates>();
        crates->chance = k.chance;
        s->group = crates;
        dock->setActive(true);
        EXPECT_EQ(s->occupiedSlots().size(), k.covered) << k.slots << " slots, chance " << k.chance;
        size_t copies = 0;
        for (engine::Transform* c : dock->transform()->children())
            if (c->gameObject() != goods && c->gameObject()->getComponent<Crates>()) {
                ++copies;
                EXPECT_TRUE(c->gameObject()->activeSelf());
            }
        EXPECT_EQ(copies, k.covered);
        for (int slot : s->occupiedSlots())
            EXPECT_EQ(s->areasPos[size_t(slot)]->position(), dock->transform()->position() + engine::Vector3(5.0f * float(slot), 0, 0));
        // Units beyond the free slots get none, and none goes on a covered slot.
        s->collected.clear();
        // Six units are as many as the largest case has slots, so the free slots set the number of
        // areas: 3, 3, 6 and 1.
        for (int i = 0; i < 6; ++i) {
            auto* u = world.create("Unit")->addComponent<test::FakeUnit>();
            s->collected.emplace_back(u);
        }
        s->spawnParkingAreas();
        EXPECT_EQ(s->parkingAreas.size(), size_t(k.slots) - k.covered);
        for (auto& a : s->parkingAreas)
            for (int slot : s->occupiedSlots())
                EXPECT_NE(a->transform()->position(), s->areasPos[size_t(slot)]->position());
        s->clearParkingAreas();
        // Removes the dock with its slots and copies before the next case builds its own.
        engine::destroyImmediate(dock);
    }
}

// In the world editor every slot shows a trailer's area and the vehicle trigger stays on.
TEST_F(CareerFixture, InTheEditorAStationShowsAnAreaOnEverySlot) {
    // Set before the dock is activated, so the station is in the editor from its first moment.
    world.create("Editor")->addComponent<EditorSelection>()->isEditor = true;
    engine::GameObject* dock = world.create("Dock");
    dock->setActive(false);
    auto* s = dock->addComponent<LoadingStation>();
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* slot = world.create("Slot");
        slot->transform()->setParent(dock->transform(), false);
        slot->transform()->setLocalPosition({5.0f * float(i), 0, 0});
        s->areasPos.emplace_back(slot->transform());
    }
    dock->setActive(true);
    // No unit is collected and no contract exists, yet each slot must get its area.
    world.step(2);
    // Stops the test on a wrong count, since the loop below indexes the areas by slot.
    ASSERT_EQ(s->parkingAreas.size(), 3u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(s->parkingAreas[i]->transform()->position(), s->areasPos[i]->position());
    ASSERT_NE(s->vehicleTrigger.get(), nullptr);
    EXPECT_TRUE(s->vehicleTrigger->activeSelf()) << "always on in the editor, with no contract";
}
