// The menus of the running game: the main menu over the played map, Escape's quit question, the
// options and controls menus and the way back, the character's preview screen, the garage's selection screen at the garage area, and
// game time that runs only in the game scene.
#include <gtest/gtest.h>

#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "environment/SleepMeter.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/MenuNavigator.h"
#include "ui/MessageDialog.h"
#include "ui/PreviewScreen.h"
#include "ui/SkinPartSelector.h"
#include "vehicles/fleet/GarageArea.h"
#include "vehicles/fleet/GaragePicker.h"

using engine::KeyCode;

namespace {

bool shown(const char* menu) { return MenuNavigator::instance && MenuNavigator::instance->isShown(menu); }

}  // namespace

TEST(GameMenusTest, TheMainMenuQuitQuestionOptionsControlsAndBack) {
    test::Game g;
    EXPECT_EQ(GameClock::instance, nullptr) << "no game time while the logo and the menus run";
    EXPECT_EQ(SleepMeter::instance, nullptr);
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    EXPECT_NE(GameClock::instance, nullptr);
    ASSERT_NE(MenuNavigator::instance, nullptr) << "the game scene has its menus";
    g.w().step(2);
    EXPECT_TRUE(shown(MenuNavigator::mainMenu));

    // Escape asks before quitting; "no" keeps playing.
    g.tap(KeyCode::Escape);
    ASSERT_NE(MessageDialog::instance, nullptr);
    ASSERT_TRUE(MessageDialog::instance->isShown());
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("ask_quit"));
    g.tap(KeyCode::Escape);  // the dialog's cancel answers no
    EXPECT_FALSE(MessageDialog::instance->isShown());
    EXPECT_FALSE(engine::Runtime::current().quitRequested());

    // Options, controls, and back the way the player came.
    test::UiDriver ui(g.w());
    ASSERT_TRUE(ui.click("Menus/MainMenu/Options"));
    g.w().step();
    EXPECT_TRUE(shown(MenuNavigator::optionsMenu));
    ASSERT_TRUE(ui.click("Menus/OptionsMenu/Controls"));
    g.w().step();
    EXPECT_TRUE(shown("ControlsMenu"));
    ASSERT_TRUE(ui.click("Menus/ControlsMenu/Back"));
    g.w().step();
    EXPECT_TRUE(shown(MenuNavigator::optionsMenu)) << "the controls menu goes back to the options";
    g.tap(KeyCode::Escape);
    EXPECT_TRUE(shown(MenuNavigator::mainMenu));
}

TEST(GameMenusTest, TheGarageOnTheMapOpensItsSelectionScreenAndLeavesBackToTheGame) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); }));
    // The garage is a placed object: it may still be streaming in on a busy machine.
    ASSERT_TRUE(g.waitFor([] { return !engine::findObjectsOfType<GarageArea>().empty(); }, 60.0))
        << "the built-in map has a garage";
    auto garages = engine::findObjectsOfType<GarageArea>();
    GarageArea* garage = garages.front();
    ASSERT_TRUE(g.waitFor([&] { return garage->playerTrigger && garage->playerTrigger->activeInHierarchy(); }, 30.0));

    // Walk into the garage's desk area.
    Player::instance->teleport(garage->playerTrigger->transform(), engine::Vector3::zero());
    ASSERT_TRUE(g.waitFor([&] { return GaragePicker::instance && GaragePicker::instance->isOpen; }, 30.0));
    g.w().stepSeconds(1.0);  // behind the screen transition
    EXPECT_TRUE(shown(MenuNavigator::selectMenu));
    EXPECT_FALSE(Player::instance->isActive()) << "the player waits while the picker runs";

    // Escape leaves the stage: back on foot at the garage, the main menu up again.
    g.tap(KeyCode::Escape);
    g.w().stepSeconds(1.0);
    EXPECT_FALSE(GaragePicker::instance->isOpen);
    EXPECT_TRUE(shown(MenuNavigator::mainMenu));
    EXPECT_TRUE(Player::instance->isActive());
}

TEST(GameMenusTest, TheCharacterButtonOpensThePreviewWithOneSelectorPerSkinSlotAndBackReturns) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing() && Player::instance; }));
    g.w().step(2);
    ASSERT_TRUE(shown(MenuNavigator::mainMenu));
    Player* player = Player::instance;
    ASSERT_FALSE(player->skins.empty());

    test::UiDriver ui(g.w());
    ASSERT_TRUE(ui.click("Menus/MainMenu/Character"));
    g.w().step(2);
    EXPECT_TRUE(shown("PreviewMenu"));
    ASSERT_NE(PreviewScreen::instance, nullptr);
    EXPECT_TRUE(player->forceShowSkins);
    size_t rows = 0;
    for (engine::Transform* c : PreviewScreen::instance->view->children())
        if (auto* s = c->gameObject()->getComponent<SkinPartSelector>(); s && c->gameObject()->activeInHierarchy()) {
            EXPECT_EQ(s->slot(), static_cast<int>(rows));
            ++rows;
        }
    EXPECT_EQ(rows, player->skins.size()) << "one selector per skin slot";

    // The first slot's next part dresses the player.
    int before = player->skins[0].actual;
    ASSERT_TRUE(ui.click("Menus/PreviewMenu/Parts/Skin_" + player->skins[0].name + "/Next"));
    EXPECT_EQ(player->skins[0].actual, (before + 1) % static_cast<int>(player->skins[0].skins.size()));

    ASSERT_TRUE(ui.click("Menus/PreviewMenu/Back"));
    g.w().step();
    EXPECT_TRUE(shown(MenuNavigator::mainMenu));
    EXPECT_FALSE(player->forceShowSkins);
    EXPECT_FALSE(PreviewScreen::instance->screen->activeSelf());
}
