// The tutorial in the running game, and the whole way a new player takes through the screens: the
// logo, the profile list (a new profile by name), the map load, the tutorial's steps while getting
// into the truck, starting it and driving off, then on to the first delivery; the step reached is
// kept in the profile.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/GameApp.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
#include "ui/ProfileListScreen.h"
#include "ui/TutorialManager.h"
#include "ui/hud/HudIndicatorPanel.h"

using engine::KeyCode;

namespace {

engine::GameObject* find(const std::string& path) { return test::UiDriver::find(path); }

std::string panelText() {
    engine::GameObject* g = find("Tutorial/Screen/View/Text");
    return g ? g->getComponent<engine::Text>()->text() : std::string("<no panel>");
}

// Puts the player beside the truck's door once the ground is in, and presses the door key.
void getIn(test::Game& g) {
    DrivableVehicle* truck = test::Game::truck();
    ASSERT_TRUE(truck && truck->doorPos && Player::instance);
    g.w().stepSeconds(3.0);  // the starter combination settles on the ground
    engine::Vector3 door = truck->doorPos->position();
    engine::Vector3 out = truck->transform()->right() * (truck->transform()->inverseTransformPoint(door).x >= 0 ? 1.0f : -1.0f);
    Player::instance->transform()->setPosition(door + out * 1.2f + engine::Vector3(0, 0.3f, 0));
    g.w().step(30);
    g.tap(KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck);
}

TEST(TutorialGameTest, FromTheLogoThroughTheProfileListAndTheTutorialToDriving) {
    test::Game g(true);
    GameApp* app = GameApp::getInstanceOrFind();
    ASSERT_NE(app, nullptr);
    app->showProfiles = true;  // as --profiles: the list after the logo
    test::UiDriver ui(g.w());

    // The logo gives way to the profile list; a new profile by name, then play it.
    ASSERT_TRUE(g.waitFor([] { return ProfileListScreen::instance && ProfileListScreen::instance->isShown(); }, 60.0));
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/New"));
    ASSERT_TRUE(ui.type("TextInputDialog/Screen/Panel/Input", "Ana"));
    ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
    g.w().step(2);
    ASSERT_NE(ProfileListScreen::instance->selected, nullptr);
    EXPECT_EQ(ProfileListScreen::instance->selected->name, "Ana");
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/Selected/Play"));
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("ask_play_profile"));
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));

    // The map loads under its screen, then the tutorial greets the new player.
    bool sawProgress = false;
    ASSERT_TRUE(g.waitFor([&] {
        if (find("MapLoadScreen/Screen/Progress")) sawProgress = true;
        return g.playing();
    }));
    EXPECT_TRUE(sawProgress) << "the map load screen showed while the map opened";
    EXPECT_EQ(ProfileManager::currentStore()->name, "Ana");
    g.w().step(3);
    TutorialManager* tutorial = TutorialManager::instance;
    ASSERT_NE(tutorial, nullptr);
    EXPECT_EQ(tutorial->actual, 0);
    ASSERT_NE(find("Tutorial/Screen"), nullptr);
    EXPECT_EQ(panelText(), Localization::translate("tutorial_welcome"));
    EXPECT_NE(find("Tutorial/Screen/View/Ok"), nullptr);
    EXPECT_NE(find("Tutorial/Screen/Background"), nullptr) << "a step ended by its button covers the game";

    // Escape does not leave the game while the tutorial leads.
    g.tap(KeyCode::Escape);
    EXPECT_FALSE(MessageDialog::instance->isShown());

    ASSERT_TRUE(ui.click("Tutorial/Screen/View/Ok"));
    g.w().step();
    EXPECT_EQ(tutorial->actual, 1);
    EXPECT_EQ(panelText(), Localization::translate("tutorial_get_in"));
    EXPECT_EQ(find("Tutorial/Screen/View/Ok"), nullptr) << "a step that waits on an event has no button";
    EXPECT_EQ(find("Tutorial/Screen/Background"), nullptr);

    // Getting in shows the driving display, which ends the step.
    getIn(g);
    g.w().step(3);
    EXPECT_NE(find("Hud/Cluster"), nullptr);
    EXPECT_EQ(tutorial->actual, 2);
    EXPECT_EQ(panelText(), Localization::translate("tutorial_engine"));
    tutorial->notifyEvent("enginelampenable");
    tutorial->notifyEvent("Engine");
    EXPECT_EQ(tutorial->actual, 2) << "only the step's own event, in its own case";

    // The step reached is kept in the profile.
    ProfileManager::instance->save(false);
    g.w().step(3);
    ProfileStore* profile = ProfileManager::currentStore();
    EXPECT_EQ(profile->getInt(TutorialManager::profileKey, 0), 2);
    EXPECT_EQ(std::make_shared<ProfileStore>(profile->folder)->getInt(TutorialManager::profileKey, 0), 2) << "in the file";

    // Starting the engine lights its lamp; the next step points at the hand brake lamp.
    g.tap(KeyCode::I);
    ASSERT_TRUE(g.waitFor([&] { return tutorial->actual == 3; }, 60.0));
    EXPECT_EQ(panelText(), Localization::translate("tutorial_drive"));
    g.w().step(2);
    EXPECT_NE(find("Tutorial/Screen/Arrow"), nullptr) << "the arrow shows the hand brake lamp";

    // Driving off leads on to the first delivery, whose steps wait on the career's events (the
    // career's end-to-end test plays them through the game); each hears only its own.
    g.tap(KeyCode::Space);
    g.w().input().pressKey(KeyCode::W);
    ASSERT_TRUE(g.waitFor([&] { return tutorial->actual == 4; }, 60.0));
    g.w().input().releaseKey(KeyCode::W);
    EXPECT_EQ(panelText(), Localization::translate("tutorial_contract"));
    EXPECT_EQ(find("Tutorial/Screen/View/Ok"), nullptr);
    const struct {
        const char* event;
        const char* next;
    } delivery[] = {{"ContractActive", "tutorial_load"},
                    {"CargoLoaded", "tutorial_deliver"},
                    {"CargoDelivered", "tutorial_paid"},
                    {"ContractPaid", "tutorial_done"}};
    for (int i = 0; i < 4; ++i) {
        tutorial->notifyEvent(delivery[(i + 1) % 4].event);
        EXPECT_EQ(tutorial->actual, 4 + i) << "out of turn: " << delivery[(i + 1) % 4].event;
        tutorial->notifyEvent(delivery[i].event);
        EXPECT_EQ(tutorial->actual, 5 + i) << delivery[i].event;
        EXPECT_EQ(panelText(), Localization::translate(delivery[i].next));
    }
    ASSERT_TRUE(ui.click("Tutorial/Screen/View/Ok"));
    g.w().step();
    EXPECT_EQ(tutorial->actual, -1);
    EXPECT_TRUE(tutorial->isFinished());
    EXPECT_EQ(find("Tutorial/Screen"), nullptr);
    tutorial->notifyEvent("MovingEnable");
    EXPECT_EQ(tutorial->actual, -1) << "no step, nothing to advance";
    ProfileManager::instance->save(false);
    g.w().step(3);
    EXPECT_EQ(std::make_shared<ProfileStore>(profile->folder)->getInt(TutorialManager::profileKey, 0), -1);

    // Loaded again, a finished tutorial stays finished.
    tutorial->loadFromProfile();
    EXPECT_EQ(tutorial->actual, -1);
    EXPECT_EQ(DrivableVehicle::actual, test::Game::truck());
}

TEST(TutorialGameTest, ASavedStepIsShownAgainAndAProfileWithAVehicleSkipsTheStart) {
    test::Game g(true);
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    g.w().step(3);
    TutorialManager* tutorial = TutorialManager::instance;
    ASSERT_NE(tutorial, nullptr);
    ASSERT_EQ(tutorial->actual, 0) << "a new player starts at the first step";
    ProfileStore* profile = ProfileManager::currentStore();
    ASSERT_GE(profile->getInt("Vehicles", 0), 1) << "the starter truck is owned by now";

    profile->setInt(TutorialManager::profileKey, 3);
    tutorial->loadFromProfile();
    EXPECT_EQ(tutorial->actual, 3);
    EXPECT_EQ(panelText(), Localization::translate("tutorial_drive"));
    // Alignment names are found whatever their case and spaces; an unknown one shows no panel.
    ASSERT_NE(tutorial->findAlign(" tOP "), nullptr);
    EXPECT_EQ(tutorial->findAlign(" tOP ")->gameObject()->name(), "Top");
    EXPECT_EQ(tutorial->findAlign("Nowhere"), nullptr);
    tutorial->steps[3].viewAlign = "Nowhere";
    tutorial->advanceTutorial();
    EXPECT_EQ(find("Tutorial/Screen/View"), nullptr);
    EXPECT_NE(find("Tutorial/Screen"), nullptr) << "the step itself is active";

    profile->setInt(TutorialManager::profileKey, 0);
    tutorial->loadFromProfile();
    EXPECT_EQ(tutorial->actual, -1) << "at the first step with a vehicle owned: counted as done";
    EXPECT_EQ(find("Tutorial/Screen"), nullptr);
    profile->setInt(TutorialManager::profileKey, 99);
    tutorial->loadFromProfile();
    EXPECT_EQ(tutorial->actual, -1) << "a step past the list ends the tutorial";
    tutorial->saveToProfile();
    EXPECT_EQ(profile->getInt(TutorialManager::profileKey, 0), -1);

    // Switched off for the run: no step, whatever the profile says.
    profile->setInt(TutorialManager::profileKey, 2);
    GameApp::getInstanceOrFind()->disableTutorial = true;
    tutorial->loadFromProfile();
    EXPECT_EQ(tutorial->actual, -1);
}

}  // namespace
