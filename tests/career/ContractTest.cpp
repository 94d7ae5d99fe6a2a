/*
 * Checks a contract's stored form, its payout arithmetic and its expiry, along with the comparison
 * of places. One fully filled contract is written to a profile, saved and read back through a
 * second store, so the values really pass through the file. The payout cases all derive from the
 * delivered share, with price, experience and fine scaled from the same progress. Expiry needs the
 * game hosts and a profile in place first, because the deadline is compared with the game clock
 * or, without one, with the profile's time.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameHosts.h"
#include "career/Contract.h"
#include "core/persistence/ProfileManager.h"
#include "environment/GameClock.h"
#include "tests/support/TestWorld.h"

namespace {

// The stored numbers all differ from one another, so a value written under another field's key
// shows up. The times and the distance have exact binary fractions, so they can be compared with
// plain equality after the trip. The fields that are not stored are filled too, to show that they
// come back as defaults.
Contract filledContract() {
    Contract c;
    c.uid = "638400000000000001";
    c.price = 45000;
    c.xp = 90;
    c.xpBonus = 12;
    c.requiredLevel = 4;
    c.load = LoadType::Car;
    c.totalAmount = 16;
    c.startTime = 100.25f;
    c.expiresTime = 131.5f;
    c.fine = 9000;
    c.vehicleIndex = 2;
    c.vehicleId = "CarCarrier";
    c.start = {"Depot-7", "Dock-A"};
    // The second name is left empty on purpose: a place with only one name has to survive as well.
    c.end = {"Port-3", ""};
    c.delivered = 8;
    c.remaining = 4;
    c.accepted = true;
    c.distance = 412.5f;
    c.moreTimeUsed = true;
    c.levelUnlocked = true;
    c.status = ContractStatus::GiveUp;
    return c;
}

}  // namespace

TEST(ContractTest, AContractSurvivesTheProfileFile) {
    test::TestWorld world;
    auto folder = world.dataDir() / "Profile C";
    std::filesystem::create_directories(folder);
    ProfileStore store(folder.string());
    Contract c = filledContract();
    c.saveToProfile(store, 3);
    // The values are stored under their typed keys, with the index appended.
    EXPECT_EQ(store.getInt("ContractLoad3", -1), 15);
    // The fallback is -9 because -1 is what an absent vehicle reads as and would look like a
    // stored value.
    EXPECT_EQ(store.getInt("ContractTrailerIndex3", -9), 2);
    // This key holds the remaining amount, 4, and not the delivered 8 or the total 16.
    EXPECT_FLOAT_EQ(store.getFloat("ContractQuant3", 0), 4);
    EXPECT_TRUE(store.getBool("ContractMoreTimeUsed3", false));
    EXPECT_EQ(store.getString("ContractStartChild3", ""), "Dock-A");
    store.save();

    // A second store on the same folder sees only what save() wrote; reading from the first would
    // prove nothing about the file.
    ProfileStore reloaded(folder.string());
    Contract r = Contract::loadFromProfile(reloaded, 3);
    EXPECT_EQ(r.uid, c.uid);
    EXPECT_EQ(r.price, c.price);
    EXPECT_EQ(r.xp, c.xp);
    EXPECT_EQ(r.xpBonus, c.xpBonus);
    EXPECT_EQ(r.load, c.load);
    EXPECT_EQ(r.totalAmount, c.totalAmount);
    EXPECT_EQ(r.startTime, c.startTime);
    EXPECT_EQ(r.expiresTime, c.expiresTime);
    EXPECT_EQ(r.fine, c.fine);
    EXPECT_EQ(r.vehicleIndex, c.vehicleIndex);
    EXPECT_EQ(r.vehicleId, c.vehicleId);
    EXPECT_EQ(r.start, c.start);
    EXPECT_EQ(r.end, c.end);
    EXPECT_EQ(r.delivered, c.delivered);
    EXPECT_EQ(r.remaining, c.remaining);
    EXPECT_EQ(r.distance, c.distance);
    EXPECT_EQ(r.moreTimeUsed, c.moreTimeUsed);
    // Not stored: a stored contract is accepted, running, at level 0 and not unlocked.
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.requiredLevel, 0);
    EXPECT_FALSE(r.levelUnlocked);
    EXPECT_EQ(r.status, ContractStatus::Running);

    // Another index holds nothing: every field reads its default.
    Contract empty = Contract::loadFromProfile(reloaded, 4);
    EXPECT_TRUE(empty.uid.empty());
    // The default is -1 and not 0, since vehicle indices start at 0.
    EXPECT_EQ(empty.vehicleIndex, -1);
    EXPECT_EQ(empty.load, LoadType::None);
    EXPECT_TRUE(empty.start.isEmpty());
    EXPECT_EQ(empty.totalAmount, 0);
    EXPECT_FALSE(empty.moreTimeUsed);
    // An empty slot also reads as accepted, so this flag cannot tell whether a contract is stored
    // there. The empty uid can.
    EXPECT_TRUE(empty.accepted);
}

TEST(ContractTest, AStoredLoadOutsideTheTypesIsKeptAsItsNumber) {
    test::TestWorld world;
    ProfileStore store((world.dataDir() / "Profile D").string());
    store.setInt("ContractLoad0", 42);
    EXPECT_EQ(static_cast<int>(Contract::loadFromProfile(store, 0).load), 42);
    // Without a name for the number, its digits serve as the name.
    EXPECT_EQ(loadTypeName(static_cast<LoadType>(42)), "42");
}

TEST(ContractTest, EarningsExperienceAndFineFollowTheDeliveredShare) {
    struct Case {
        const char* what;
        float delivered;
        ContractStatus status;
        float progress;
        int earnings;
        int earnedXp;
        // The fine shrinks with the delivered share: at 40 % delivered, 60 of the 100 remain due.
        int fineDue;
    };
    // price 1000, xp 50, bonus 7, fine 100, total 10
    const Case cases[] = {
        {"given up, nothing delivered", 0, ContractStatus::GiveUp, 0, 0, 0, 100},
        {"given up at 40 %", 4, ContractStatus::GiveUp, 0.4f, 400, 20, 60},
        {"completed", 10, ContractStatus::Completed, 1, 1000, 50, 0},
        {"late but delivered", 10, ContractStatus::Expired, 1, 1000, 50, 0},
        {"a third, floored", 10.0f / 3.0f, ContractStatus::GiveUp, 1.0f / 3.0f, 333, 16, 66},
        {"running at 95 %", 9.5f, ContractStatus::Running, 0.95f, 950, 47, 5},
    };
    // A third delivered gives 333.3, 16.7 and 66.7, each cut down to 333, 16 and 66. At 95 % the
    // experience is 47.5 and counts as 47. The status makes no difference: an expired contract
    // delivered in full earns everything and owes nothing.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Contract c;
        c.price = 1000;
        c.xp = 50;
        c.xpBonus = 7;
        c.fine = 100;
        c.totalAmount = 10;
        c.delivered = k.delivered;
        c.status = k.status;
        EXPECT_FLOAT_EQ(c.progress(), k.progress);
        EXPECT_EQ(c.earnings(), k.earnings);
        EXPECT_EQ(c.earnedXp(), k.earnedXp);
        // The bonus is added whole and not scaled, so even a contract with nothing delivered
        // yields 7.
        EXPECT_EQ(c.totalXp(), k.earnedXp + 7);
        EXPECT_EQ(c.fineDue(), k.fineDue);
        EXPECT_EQ(c.isFullyDelivered(), k.delivered >= 10);
    }
    // A damaged record without a total pays nothing rather than an undefined number.
    Contract broken;
    broken.price = 500;
    broken.fine = 100;
    // The total is 0 here. Dividing by it would give NaN or infinity, and converting that to int
    // is undefined.
    EXPECT_EQ(broken.earnings(), 0);
    EXPECT_EQ(broken.fineDue(), 0);
}

TEST(ContractTest, ItExpiresOnlyOnceTheClockIsPastTheDeadline) {
    test::TestWorld world;
    installGameHosts();  // contracts read the game clock
    auto* m = world.create("Profiles")->addComponent<ProfileManager>();
    m->profile = std::make_shared<ProfileStore>((world.dataDir() / "Profile E").string());
    auto* clock = world.create("Clock")->addComponent<GameClock>();
    Contract c;
    c.expiresTime = 50;
    clock->setTime(50);
    // The deadline itself still counts as in time; only a later clock expires the contract.
    EXPECT_FALSE(c.isExpired());
    clock->setTime(50.01);
    EXPECT_TRUE(c.isExpired());
    // Expiry is worked out on each call and not remembered, so a clock set back makes the contract
    // valid again.
    clock->setTime(49);
    EXPECT_FALSE(c.isExpired());
    // Without the clock component the profile's time still counts.
    engine::destroyImmediate(clock->gameObject());
    m->profile->setFloat("Time", 51);
    EXPECT_TRUE(c.isExpired());
}

TEST(ContractTest, PlacesAreComparedByBothNames) {
    PlaceRef a{"Farm-1", "Silo"};
    // The extra parentheses keep the macro from splitting the braces at their comma.
    EXPECT_EQ(a, (PlaceRef{"Farm-1", "Silo"}));
    EXPECT_NE(a, (PlaceRef{"Farm-1", "Barn"}));
    EXPECT_NE(a, (PlaceRef{"Farm-2", "Silo"}));
    EXPECT_FALSE(a.isEmpty());
    // One name is enough for a place to count as set.
    EXPECT_FALSE((PlaceRef{"Depot", ""}).isEmpty());
    EXPECT_TRUE(PlaceRef{}.isEmpty());
    EXPECT_EQ(contractStatusName(ContractStatus::GiveUp), "GiveUp");
    EXPECT_EQ(contractStatusName(ContractStatus::Expired), "Expired");
}
