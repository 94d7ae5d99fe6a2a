/*
 * Builds the economy for career tests and stands in for the vehicles, screens and advert network
 * around it. CareerFixture::SetUp opens a profile in a folder of the test world, installs the fake
 * hosts, fills the economy and then makes the contract manager, which loads its contracts as it
 * starts. Cargo passes through shared Contract objects: loading takes it from remaining into a
 * unit's load, unloading adds that load to delivered. Tests arrange the fakes' public fields, step
 * the world and read results back from the same objects. AdsFixture adds the advert manager and a
 * network whose videos finish when told to.
 */
#pragma once
// A career without the floors above it: a profile, the pricing and currencies, the levels and the
// contract manager, with the vehicles and the screens played by fakes a test arranges.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "career/AdsHost.h"
#include "career/AdsManager.h"
#include "career/CareerHost.h"
#include "career/CargoHost.h"
#include "career/Contract.h"
#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "core/persistence/ProfileManager.h"
#include "core/runtime/HostRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/services/FakeAdService.h"
#include "engine/services/FakeAnalytics.h"
#include "engine/services/ServiceRegistry.h"
#include "tests/support/FakeHosts.h"
#include "tests/support/TestWorld.h"

namespace test {

// A vehicle unit as the economy sees it: what it takes, what it carries, whether it is driven.
struct FakeUnit : engine::Cloneable<FakeUnit> {
    const char* typeName() const override { return "FakeUnit"; }
    LoadType accepts = LoadType::Gravel;
    float capacity = 30.0f;
    float xpFactor = 0.1f;
    // Null while the unit is free. It shares the object with the caller, so a delivery is written
    // to the same contract that the test and the manager read.
    std::shared_ptr<Contract> contract;
    float load = 0.0f;
};

// The fleet as a test arranges it.
struct FakeCargoHost : CargoHost::Null {
    std::vector<FakeUnit*> units;
    std::vector<SetInfo> owned;
    std::vector<int> live;
    bool drivable = true;
    // Gives null for a component that is not a FakeUnit, and the methods below dereference it
    // unchecked, so tests pass in FakeUnits.
    static FakeUnit* unit(engine::Component* c) { return dynamic_cast<FakeUnit*>(c); }
    std::vector<engine::Component*> liveUnits() override { return {units.begin(), units.end()}; }
    // One contract per unit at a time. Capacity and the remaining amount play no part here.
    bool canTakeContract(engine::Component* u, const Contract& c) override { return !unit(u)->contract && unit(u)->accepts == c.load; }
    bool carriesContract(engine::Component* u, const Contract& c) override {
        return unit(u)->contract && unit(u)->contract->uid == c.uid;
    }
    int loadXpBonus(engine::Component* u, const Contract& c) override {
        // Rounds up to whole points: 95 experience at 0.1 is 9.5 and gives 10.
        return static_cast<int>(std::ceil(static_cast<float>(c.xp) * unit(u)->xpFactor));
    }
    // Takes as much as fits: with capacity 30, a contract of 45 gives 30 and leaves 15, and the
    // next load takes those 15.
    float loadCargo(engine::Component* u, const std::shared_ptr<Contract>& c, bool skipped) override {
        FakeUnit* f = unit(u);
        float amount = std::min(f->capacity, c->remaining);
        // Leaves before the unit is bound to the contract; otherwise it would count as occupied
        // with nothing aboard.
        if (amount <= 0) return 0;
        c->remaining -= amount;
        f->contract = c;
        f->load = amount;
        if (!skipped) c->xpBonus += loadXpBonus(u, *c);
        return amount;
    }
    float deliverCargo(engine::Component* u, const Contract& c, bool skipped) override {
        FakeUnit* f = unit(u);
        if (!carriesContract(u, c)) return 0;
        float amount = f->load;
        // Written through the unit's own pointer, because c is const here.
        f->contract->delivered += amount;
        if (!skipped) f->contract->xpBonus += loadXpBonus(u, c);
        f->contract.reset();
        f->load = 0;
        return amount;
    }
    bool hasLiveDrivable() override { return drivable; }
    // Parked as trailers (the built-in "Areas/Trailer").
    std::string areaTypeName(engine::Component*) override { return "Trailer"; }
    float drivenLoadFor(const Contract& c) override {
        float sum = 0;
        for (FakeUnit* u : units)
            if (u->contract && u->contract->uid == c.uid) sum += u->load;
        return sum;
    }
    // Looks up by position in owned, while ownIndicesForLoad returns the stored ownIndex, so the
    // two have to agree in the sets a test lists.
    std::optional<SetInfo> ownedSet(int i) override {
        if (i < 0 || i >= static_cast<int>(owned.size())) return std::nullopt;
        return owned[static_cast<size_t>(i)];
    }
    std::vector<int> ownIndicesForLoad(LoadType load) override {
        std::vector<int> out;
        for (const SetInfo& s : owned)
            if (s.acceptsLoad(load)) out.push_back(s.ownIndex);
        return out;
    }
    // Set by the test directly; it is not derived from units or owned.
    std::vector<int> liveOwnIndices() override { return live; }
    int ownedCount() override { return static_cast<int>(owned.size()); }
    // The catalogue a test arranges, by id; a reward of one of these adds an owned set.
    std::vector<SetInfo> catalogue;
    std::optional<SetInfo> catalogueSet(const std::string& id) override {
        for (const SetInfo& s : catalogue)
            if (s.id == id) return s;
        return std::nullopt;
    }
    bool addOwnedId(const std::string& id) override {
        auto s = catalogueSet(id);
        if (!s) return false;
        // The size before the push is the new set's position, so the first set added to an empty
        // fleet gets 0. The lookup returned a copy, so the catalogue entry keeps its own index and
        // the same id can be added twice.
        s->ownIndex = static_cast<int>(owned.size());
        owned.push_back(*s);
        return true;
    }
};

// The game clock's time locks and the advert countdown as a test watches them.
struct FakeAdsHost : AdsHost {
    // Held by owner: locking twice with one owner counts once, and a single removal releases it.
    // The pointers are compared, not followed.
    std::set<const void*> locks;
    std::function<void()> countdownEnd;
    bool showing = false;
    void addTimeLock(const void* o) override { locks.insert(o); }
    void removeTimeLock(const void* o) override { locks.erase(o); }
    void showCountdown(std::function<void()> done) override {
        showing = true;
        countdownEnd = std::move(done);
    }
    // Lowers the flag and keeps countdownEnd, so a test can still call it after hiding.
    void hideCountdown() override { showing = false; }
    bool countdownShowing() override { return showing; }
};

class CareerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        Localization::reset();
        profiles = world.create("Profiles")->addComponent<ProfileManager>();
        folder = world.dataDir() / "Profile 1";
        // The path stays in folder so that a test can open a second store on the same files, as
        // after a restart.
        std::filesystem::create_directories(folder);
        profiles->profile = std::make_shared<ProfileStore>(folder.string());
        engine::ServiceRegistry::get().analytics = analytics;
        ui = &installHost<CareerHost, FakeCareerHost>();
        cargo = &installHost<CargoHost, FakeCargoHost>();

        engine::GameObject* economy = world.create("Economy");
        pricing = economy->addComponent<ContractPricing>();
        LoadTypeInfo gravel;
        gravel.type = LoadType::Gravel;
        gravel.bulkWeight = 1000;
        pricing->infos = {gravel};
        money = economy->addComponent<MoneyRegistry>();
        money->moneys = {{MoneyType::Money, "Money", "", 10000}};
        levels = economy->addComponent<ExperienceLevels>();
        levels->levelUpStart = 100;
        levels->levelUpFactor = 2.0f;
        manager = makeManager();
    }
    void TearDown() override { Localization::reset(); }

    // Also used for a restart, once the old manager is destroyed. The step lets the new one start,
    // so saved contracts and results are there on return.
    ContractManager* makeManager() {
        auto* m = world.create("Contracts")->addComponent<ContractManager>();
        world.step();  // started: registered and loaded
        return m;
    }
    std::int32_t balance() { return money->getMoney(MoneyType::Money).value(); }
    ProfileStore& profile() { return *profiles->profile; }
    // A contract of 45 gravel between two places, price 1000, experience 90, fine 200.
    std::shared_ptr<Contract> gravelContract(PlaceRef start = {"SiteA", "Dock1"}, PlaceRef end = {"SiteB", "Dock1"}) {
        auto c = std::make_shared<Contract>();
        // Counts up over the whole test, C1, C2 and so on, so a contract made after a restart does
        // not take the uid of a saved one.
        c->uid = "C" + std::to_string(++made);
        c->load = LoadType::Gravel;
        c->price = 1000;
        c->xp = 90;
        c->fine = 200;
        c->totalAmount = 45;
        c->remaining = 45;
        c->start = start;
        c->end = end;
        c->expiresTime = 100;
        return c;
    }

    // Declared first, so it is destroyed last of these members. The raw pointers below refer to
    // objects living in it or to installed hosts and own nothing.
    TestWorld world;
    std::filesystem::path folder;
    ProfileManager* profiles = nullptr;
    std::shared_ptr<engine::FakeAnalytics> analytics = std::make_shared<engine::FakeAnalytics>();
    FakeCareerHost* ui = nullptr;
    FakeCargoHost* cargo = nullptr;
    ContractPricing* pricing = nullptr;
    MoneyRegistry* money = nullptr;
    ExperienceLevels* levels = nullptr;
    ContractManager* manager = nullptr;
    int made = 0;
};

// The career with the adverts on a fake network: a rewarded video is loaded on request, and a
// question answered yes shows it to its reward.
class AdsFixture : public CareerFixture {
protected:
    void SetUp() override {
        CareerFixture::SetUp();
        installHost<AdsHost, FakeAdsHost>();
        // The network is in place before the manager that uses it is added.
        engine::AdService::setInstance(network);
        ads = world.create("Ads")->addComponent<AdsManager>();
    }
    void TearDown() override {
        // The instance is global and would otherwise outlive this test.
        engine::AdService::setInstance(nullptr);
        CareerFixture::TearDown();
    }
    void loadVideo() {
        // Each round lets the manager ask, completes the load and lets it notice. The bound of
        // four makes a video that never gets ready fail below instead of looping forever.
        for (int i = 0; i < 4 && !ads->isRewardedVideoReady(); ++i) {
            world.step();
            network->completeLoads(true);
            world.step();
        }
        ASSERT_TRUE(ads->isRewardedVideoReady());
    }
    // Answers the question on screen yes and lets the video reward.
    void watch() {
        ASSERT_TRUE(ui->yes) << "a question first";
        auto yes = std::move(ui->yes);
        // Cleared before the call, so a new question raised by the answer is kept. A moved-from
        // function is not guaranteed to be empty.
        ui->yes = nullptr;
        yes();
        network->finishShow(true);
        world.step(2);
    }
    std::shared_ptr<engine::FakeAdService> network = std::make_shared<engine::FakeAdService>();
    AdsManager* ads = nullptr;
};

}  // namespace test
