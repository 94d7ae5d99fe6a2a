/*
 * Plays whole visits to the vehicle workshop: driving in, changing mods, paying for them or
 * dropping them, and leaving. `WorkshopWorld` buys three vans and places a service area, and
 * `driveIn()` makes its trigger fire and picks up the session. Tests then change mods on the
 * vehicle shown and act through the menu, bill and dialog, or call the session directly. The
 * outcome is read from the balance, the log, the upload count and the live sets in the fleet. Once
 * the session has ended, the live sets show what the profile kept.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/GameHosts.h"
#include "career/PlaceTrigger.h"
#include "tests/support/FakeHosts.h"
#include "career/CareerHost.h"
#include "core/runtime/HostRegistry.h"
#include "career/MoneyRegistry.h"
#include "core/persistence/ProfileHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "core/text/Localization.h"
#include "tests/vehicles/fleet/FleetFixture.h"
#include "ui/MessageDialog.h"
#include "ui/ScreenTransition.h"
#include "ui/workshop/BillView.h"
#include "ui/workshop/ModMenu.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/workshop/HeightMod.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "vehicles/workshop/WorkshopHost.h"
#include "ui/workshop/ModShopHost.h"
#include "ui/workshop/ModShopSession.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "ui/workshop/WorkshopScene.h"

using namespace engine;

namespace {

// A van with one "wheels" point: rims 0, 1, 2 at 100, 200, 300 and a height mod at 1000.
GameObject* buildVan() {
    GameObject* root = fleet_test::buildPart({"Van", false, false, 5.0f, CargoAreaType::None});
    GameObject* p = GameObject::createTemplate("Wheels");
    p->transform()->setParent(root->transform(), false);
    auto* point = p->addComponent<ModPoint>();
    point->showName = "wheels";
    auto* rims = p->addComponent<OptionGroupMod>();
    rims->id = "rims";
    rims->showName = "rims";
    rims->uid = "rims-uid";
    auto* height = p->addComponent<HeightMod>();
    height->id = "height";
    height->uid = "height-uid";
    for (int i = 0; i < 3; ++i) {
        GameObject* o = GameObject::createTemplate("Rim" + std::to_string(i));
        o->transform()->setParent(p->transform(), false);
        auto* opt = o->addComponent<ModOption>();
        opt->i = i;
        // Prices follow the index: rim 0 costs 100 and rim 2 costs 300. Rim 0 is the one fitted at
        // the start, so keeping it adds no line to the bill.
        opt->value = 100 * (i + 1);
    }
    return root;
}

const char* const kVans[] = {"WsVanA", "WsVanB", "WsVanC"};

void registerVans() {
    // Makes the registration happen once per process, however many tests build a world.
    static bool done = false;
    if (done) return;
    done = true;
    Resources::registerTemplate("Vehicles/WsTest/Van", buildVan);
    // The lambda copies the pointer `id`, which stays valid because the strings in `kVans` are
    // static. That matters as the template is built later, when it is first loaded.
    for (const char* id : kVans)
        Resources::registerTemplate(std::string("Vehicles/") + id, [id] {
            GameObject* g = GameObject::createTemplate(id);
            auto* set = g->addComponent<VehicleSet>();
            set->id = id;
            set->type = VehicleSetType::Vehicle;
            // Names the part template registered above, without the "Vehicles/" in front. All
            // three sets share it and differ only by id.
            set->names = {"WsTest/Van"};
            set->brandName = "Van";
            // Brand and model together form the name in the menu, such as "Van (WsVanC)".
            set->modelName = id;
            return g;
        });
}

// A fleet of three owned vans, 10000 in money and a workshop to drive into. `session` stays null
// until `driveIn()`. No screen transition is created, so entering and switching take effect at
// once unless a test adds one.
struct WorkshopWorld : fleet_test::FleetWorld {
    MoneyRegistry* registry = nullptr;
    ModShopSession* session = nullptr;
    VehicleServiceArea* area = nullptr;
    GameObject* trigger = nullptr;
    int uploads = 0;
    bool triggerFires = false;

    // The career's messages go to the game's dialog, as in the game.
    struct AreaAndDialog : test::FakeCareerHost {
        void showOk(const std::string& text) override { MessageDialog::instance->showOk(text, nullptr); }
    };
    // The profile's uploads, counted.
    struct Uploads : ProfileHost::Null {
        // Points at the world's own counter. It has to be set as soon as the host is installed,
        // because `uploadToCloud()` writes through it.
        int* count = nullptr;
        void uploadToCloud() override { ++*count; }
    };

    // The order matters: the van templates must exist before the fleet loads them, and the fakes
    // are installed after `installGameHosts()` so that they replace the game's hosts.
    WorkshopWorld() : FleetWorld(false) {
        registerVans();
        installGameHosts();
        test::installHost<ProfileHost, Uploads>().count = &uploads;
        registry = w.create("Money")->addComponent<MoneyRegistry>();
        registry->moneys = {{MoneyType::Money, "Money", "", 10000}};

        GameObject* o = w.create("VehicleFleet");
        // Inactive until `vehiclesBase` is filled, so the fleet starts with its full catalogue.
        o->setActive(false);
        fleet = o->addComponent<VehicleFleet>();
        for (const char* id : kVans)
            fleet->vehiclesBase.emplace_back(Resources::load<GameObject>(std::string("Vehicles/") + id)->getComponent<VehicleSet>());
        o->setActive(true);
        // Gives the fleet a step to start before anything is bought.
        w.step();
        // The vans stand ten units apart, at x = 0, 10 and 20. They get the own indices 0, 1 and 2
        // in the order of purchase, and the tests address them by these.
        for (int i = 0; i < 3; ++i) buy(kVans[i], {float(i) * 10.0f, 0.0f, 50.0f});

        GameObject* a = w.create("ServiceArea");
        GameObject* exit = GameObject::create("Exit", a->transform());
        exit->transform()->setPosition({100.0f, 0.0f, 0.0f});
        trigger = GameObject::create("Trigger", a->transform());
        trigger->addComponent<PlaceTrigger>();
        // The player stands in the area while the test drives in.
        test::installHost<CareerHost, AreaAndDialog>().player = [this]() -> std::optional<CareerHost::Visitor> {
            if (!triggerFires) return std::nullopt;
            return CareerHost::Visitor{trigger->transform()->position(), 0.0f};
        };
        area = a->addComponent<VehicleServiceArea>();
        area->exit = exit->transform();
        area->trigger = trigger;
        // Messages go through `MessageDialog::instance`, so the dialog must exist before a test
        // can cause one.
        instantiate(Resources::load<GameObject>(MessageDialog::templatePath));
        w.step();
    }

    // Drives into the area: the trigger fires once.
    void driveIn() {
        triggerFires = true;
        w.step();
        triggerFires = false;
        session = ModShopSession::instance;
    }
    int balance() { return registry->getMoney(MoneyType::Money).value(); }
    // Null while no mods are collected. `rims()` and `height()` use the result unchecked, so call
    // them only while a vehicle is on show.
    ModPoint* point() { return session->mods.empty() ? nullptr : session->mods[0].get(); }
    OptionGroupMod* rims() { return point()->getComponent<OptionGroupMod>(); }
    HeightMod* height() { return point()->getComponent<HeightMod>(); }
    // Changes the shown vehicle only. The choice stays unpaid, and leaving without paying drops
    // it.
    void chooseRim(int i) {
        rims()->actual = rims()->getOptions()[size_t(i)];
        rims()->apply();
    }
    // The rim index the live set of that own index shows now.
    int liveRim(int ownIndex) {
        for (auto& s : fleet->vehiclesInstances)
            if (s && s->index == ownIndex)
                if (auto* g = s->part(0)->getComponentInChildren<OptionGroupMod>(true))
                    return g->actual ? g->actual->i : -1;
        return -2;
    }
    // Gives -1 when no live set with that index has a height mod.
    float liveHeight(int ownIndex) {
        for (auto& s : fleet->vehiclesInstances)
            if (s && s->index == ownIndex)
                if (auto* h = s->part(0)->getComponentInChildren<HeightMod>(true)) return h->height;
        return -1.0f;
    }
    // Answers the dialog's question (the last button is "yes").
    void answer(bool yes) {
        std::vector<GameObject*> buttons = MessageDialog::instance->buttons();
        ASSERT_EQ(buttons.size(), 2u);
        buttons[yes ? 1 : 0]->getComponent<Button>()->press();
    }
};

TEST(WorkshopSession, DrivingInShowsTheFirstVehicleAndSwitchingCyclesThem) {
    WorkshopWorld ww;
    ww.driveIn();
    ModShopSession* s = ww.session;
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->active);
    EXPECT_EQ(s->ownIndices, (std::vector<int>{0, 1, 2}));
    ASSERT_NE(s->getCurrentSet(), nullptr);
    EXPECT_EQ(s->getCurrentSet()->index, 0);
    // Nothing stores the shown set while it is on show; it stands on the stage.
    EXPECT_EQ(s->getCurrentSet()->saveMask(), 0);
    // The other two vans are taken out of the world during the visit; all three are back after
    // leaving.
    EXPECT_EQ(ww.fleet->vehiclesInstances.size(), 1u);
    EXPECT_NEAR(s->getCurrentSet()->part(0)->transform()->position().y,
                WorkshopScene::instance->vehicleSpawnPos->position().y, 1.0f);
    EXPECT_FALSE(ww.trigger->activeSelf());
    EXPECT_EQ(s->mods.size(), 1u);
    ASSERT_NE(ModMenu::instance, nullptr);

    // Without changes switching asks nothing; the menu names the vehicle shown.
    ModMenu* menu = ModMenu::instance;
    std::vector<int> seen;
    for (int k = 0; k < 3; ++k) {
        menu->next();
        seen.push_back(s->getCurrentSet()->index);
        EXPECT_EQ(menu->nameText->text(), s->getCurrentSet()->displayName());
    }
    // Starting from index 0, going forward wraps from 2 to 0, and `prev()` then wraps from 0 back
    // to 2.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
    menu->prev();
    EXPECT_EQ(s->getCurrentSet()->index, 2);
    EXPECT_EQ(menu->nameText->text(), "Van (WsVanC)");
    // A second entry while inside does nothing.
    s->enter(ww.area);
    EXPECT_EQ(s->getCurrentSet()->index, 2);
}

TEST(WorkshopSession, PayingSpendsEachLineStoresTheSetAndSavesWithUpload) {
    WorkshopWorld ww;
    ww.driveIn();
    ww.chooseRim(2);
    ww.height()->height = 1.2f;
    ww.height()->apply();
    // Kept from before the payment, since the session lists nothing once the mods are paid and the
    // item names are still needed for the log checks.
    std::vector<ModPriceLine> lines = ww.session->collectPriceLines();
    ASSERT_EQ(lines.size(), 2u);

    // The bill shows both lines and their total; pay hands it to the workshop.
    ModMenu* menu = ModMenu::instance;
    menu->checkout();
    BillView* bill = menu->checkoutUI.get();
    ASSERT_TRUE(bill->gameObject()->activeSelf());
    // Rim 2 at 300 and the height mod at 1000.
    EXPECT_EQ(bill->total(), 1300);
    bill->pay();
    EXPECT_FALSE(bill->gameObject()->activeSelf());

    EXPECT_EQ(ww.balance(), 10000 - 1300);
    // One spend per line, each with its own item name.
    EXPECT_TRUE(ww.w.logContains("Analytics SpentVirtualCurrency: Money VehicleMods = 300"));
    EXPECT_TRUE(ww.w.logContains("Analytics SpentVirtualCurrency: Money VehicleMods = 1000"));
    EXPECT_TRUE(ww.w.logContains("Analytics BuyItem: " + lines[0].analyticsName()));
    EXPECT_TRUE(ww.w.logContains("Analytics BuyItem: " + lines[1].analyticsName()));
    // The choices are the stored ones now, and the shown set is again kept from storing.
    EXPECT_TRUE(ww.session->collectPriceLines().empty());
    EXPECT_EQ(ww.session->getCurrentSet()->saveMask(), 0);
    // The upload comes with a later step and not with the payment itself. Two paid lines still
    // lead to one upload.
    ww.w.step(2);
    EXPECT_EQ(ww.uploads, 1);

    // Leaving brings the set back from the profile with what was paid.
    menu->cancel();
    EXPECT_FALSE(MessageDialog::instance->isShown());
    EXPECT_FALSE(ww.session->active);
    EXPECT_EQ(ww.liveRim(0), 2);
    EXPECT_FLOAT_EQ(ww.liveHeight(0), 1.2f);
    EXPECT_EQ(ww.fleet->vehiclesInstances.size(), 3u);
    EXPECT_TRUE(ww.trigger->activeSelf());
}

TEST(WorkshopSession, LeavingUnpaidAsksFirstAndDropsTheChanges) {
    WorkshopWorld ww;
    ww.driveIn();
    ww.chooseRim(1);
    ModMenu* menu = ModMenu::instance;

    menu->cancel();
    ASSERT_TRUE(MessageDialog::instance->isShown());
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("warning_modify_lost"));
    // Answering no keeps the visit going with the unpaid rim still on the vehicle.
    ww.answer(false);
    EXPECT_TRUE(ww.session->active);
    EXPECT_EQ(ww.liveRim(0), 1);

    menu->cancel();
    ww.answer(true);
    EXPECT_FALSE(ww.session->active);
    EXPECT_EQ(ww.balance(), 10000);
    // The set comes back from the profile, which never received rim 1.
    EXPECT_EQ(ww.liveRim(0), 0);
    EXPECT_EQ(ww.fleet->vehiclesInstances.size(), 3u);
    EXPECT_EQ(ww.uploads, 0);
}

TEST(WorkshopSession, SwitchingVehicleWithUnpaidChangesAsksAndDropsThem) {
    WorkshopWorld ww;
    ww.driveIn();
    ww.chooseRim(2);
    ModMenu::instance->next();
    ASSERT_TRUE(MessageDialog::instance->isShown());
    ww.answer(true);
    EXPECT_EQ(ww.session->getCurrentSet()->index, 1);
    // Van 1 was not changed, so going back asks nothing. Van 0 is then loaded afresh, with its
    // stored rim 0.
    ModMenu::instance->prev();
    EXPECT_EQ(ww.session->getCurrentSet()->index, 0);
    EXPECT_EQ(ww.rims()->actual->i, 0);
}

TEST(WorkshopSession, TooLittleMoneyPaysNothingAndStoresNothing) {
    WorkshopWorld ww;
    // Enough for rim 1 at 200 but not for rim 2 at 300.
    ww.registry->getMoney(MoneyType::Money).setValue(250);
    ww.driveIn();
    ww.chooseRim(2);
    EXPECT_FALSE(ww.session->payMods(300));
    EXPECT_EQ(ww.balance(), 250);
    ASSERT_TRUE(MessageDialog::instance->isShown());
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("no_enough_money"));
    EXPECT_FALSE(ww.w.logContains("VehicleMods"));
    // A refused payment leaves the choice on the vehicle, still waiting to be paid.
    EXPECT_EQ(ww.session->collectPriceLines().size(), 1u);
    // A bill total lower than what the lines cost now does not pay part of them.
    EXPECT_FALSE(ww.session->payMods(200));
    EXPECT_EQ(ww.balance(), 250);
    // Leaves at once and drops the unpaid rim. The question about lost changes belongs to the
    // menu's `cancel()`.
    ww.session->exit();
    EXPECT_EQ(ww.liveRim(0), 0);
}

TEST(WorkshopSession, FreeLinesSpendNothingAndStillStoreTheVehicle) {
    WorkshopWorld ww;
    ww.driveIn();
    // Marks rim 1 as available already, so its price falls from 200 to 0. It still gives a line,
    // and that line is how the change is noticed.
    ww.rims()->getOptions()[1]->available = true;
    ww.chooseRim(1);
    std::vector<ModPriceLine> lines = ww.session->collectPriceLines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].price, 0);
    // A total of 0 counts as a valid payment. Without it the free choice would be dropped on
    // leaving, like an unpaid one.
    EXPECT_TRUE(ww.session->payMods(0));
    EXPECT_EQ(ww.balance(), 10000);
    ww.session->exit();
    EXPECT_EQ(ww.liveRim(0), 1);
}

TEST(WorkshopSession, TheCompanyVehicleKeepsThePlayerOut) {
    WorkshopWorld ww;
    // The player drives the transport company's vehicle 1.
    struct Company : ModShopHost::Null {
        int companyVehicleOwnIndex() override { return 1; }
    };
    // Replaces the host before driving in, because the session asks for the company's vehicle on
    // entry. Index 1 is enough to refuse the whole visit, although van 0 would be shown first.
    test::installHost<ModShopHost, Company>();
    ww.driveIn();
    ASSERT_NE(ww.session, nullptr);
    EXPECT_FALSE(ww.session->active);
    EXPECT_TRUE(ww.trigger->activeSelf());
    EXPECT_EQ(ww.fleet->vehiclesInstances.size(), 3u);
}

TEST(WorkshopSession, ChangesHappenBehindTheScreenTransitionAndABusyOneMakesEntryWait) {
    WorkshopWorld ww;
    instantiate(Resources::load<GameObject>(ScreenTransition::templatePath));
    ww.w.step();
    ScreenTransition* cover = ScreenTransition::instance;
    ASSERT_NE(cover, nullptr);
    // Entering while another transition runs waits for it: the workshop opens behind the next cover.
    cover->startTransition([] {});
    ww.driveIn();
    ASSERT_NE(ww.session, nullptr);
    EXPECT_TRUE(ww.session->active);
    EXPECT_EQ(ww.session->getCurrentSet(), nullptr);  // the screen is not covered for it yet
    // Long enough for the running transition to end and for the workshop's own one to follow and
    // finish.
    ww.w.stepSeconds(2.5);
    ASSERT_NE(ww.session->getCurrentSet(), nullptr);
    ASSERT_FALSE(cover->isRunning());
    EXPECT_EQ(ww.session->getCurrentSet()->index, 0);

    ww.session->nextVehicle();
    // The switch has been requested but the screen is not covered yet, so the old vehicle stays on
    // show until the transition reaches that point.
    EXPECT_EQ(ww.session->getCurrentSet()->index, 0);
    ww.w.stepSeconds(1.0);
    EXPECT_EQ(ww.session->getCurrentSet()->index, 1);
}

}  // namespace
