/*
 * Checks the application component as the rest of the game meets it: through engine-wide settings,
 * its static instance, the hosts, key presses and files on disk. Tests create it with makeApp,
 * then move the world on by steps, since starting, input and screenshots all need frames to take
 * effect. Much of what is checked is shared state, so tests first set values that differ from the
 * expected ones, or build on what an earlier line left behind.
 */
#include <string>

#include "app/GameHosts.h"
#include "core/components/AppHost.h"
#include "core/components/DeveloperMode.h"
#include "core/runtime/HostRegistry.h"
#include "app/GameApp.h"
#include "ui/MenuNavigator.h"
#include "core/persistence/GameSettings.h"
#include "engine/app/Application.h"
#include "engine/io/FileSystem.h"
#include "engine/io/Paths.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Text.h"
#include "tests/ui/ScreenFixture.h"
#include "core/text/Localization.h"
#include "ui/MessageDialog.h"

using engine::GameObject;

namespace {

class GameAppTest : public test::ScreenTest {
protected:
    // The flags must be set while the object is inactive, because the component reads lowShaderLOD
    // when it wakes. Added to an active object, it would wake before the flags had their values.
    GameApp* makeApp(bool lowShaderLOD, bool hack = false) {
        GameObject* o = world.create("GameApp");
        o->setActive(false);
        auto* app = o->addComponent<GameApp>();
        app->lowShaderLOD = lowShaderLOD;
        app->hack = hack;
        o->setActive(true);
        return app;
    }
};

TEST_F(GameAppTest, WakingSetsTheShaderLevelFrameRateAndTheSwitchesOthersRead) {
    // Starts from another rate, so that the 60 found below must come from the application waking.
    engine::Application::setTargetFrameRate(30);
    GameApp* app = makeApp(true);
    EXPECT_EQ(GameApp::instance, app);
    EXPECT_EQ(engine::Shader::globalMaximumLOD(), 100);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
    installGameHosts();
    EXPECT_FALSE(host<AppHost>().developerMode());
    app->hack = true;
    EXPECT_TRUE(host<AppHost>().developerMode()) << "the economy reads the live flag";
    EXPECT_TRUE(DeveloperMode::isOn());
    app->loadFinal = true;
    EXPECT_TRUE(host<AppHost>().loadFinal());
    // An empty sound name and a resource that does not exist both give null.
    EXPECT_EQ(app->playSound("", {}), nullptr);
    EXPECT_EQ(app->spawnResource("Nowhere/Thing", {}, engine::Quaternion::identity()), nullptr);
    // Destroying the component clears the static instance, and the host must then answer false
    // without it, even though hack was on.
    engine::destroyImmediate(app->gameObject());
    EXPECT_EQ(GameApp::instance, nullptr);
    EXPECT_FALSE(host<AppHost>().developerMode());

    makeApp(false);
    EXPECT_EQ(engine::Shader::globalMaximumLOD(), 400);
    EXPECT_EQ(engine::Application::targetFrameRate(), 60);
}

TEST_F(GameAppTest, StoredQualitySettingsAreAppliedAtStart) {
    // aa and shadows are the stored choices, the rest is what the engine should report. A stored
    // AA of 1 gives 4 samples, while both 2 and 0 give none.
    struct Case {
        int aa, shadows;
        int samples;
        engine::ShadowQuality quality;
        int cascades;
        float distance;
    };
    // The order of rows matters: the last one switches shadows off and expects the 1 cascade and
    // distance 20 that the row before it has set.
    const Case cases[] = {
        {1, 3, 4, engine::ShadowQuality::All, 3, 60},
        {2, 1, 0, engine::ShadowQuality::HardOnly, 1, 20},
        {0, 0, 0, engine::ShadowQuality::Disable, 1, 20},  // off keeps the last cascades and distance
    };
    auto* settings = world.create("Settings")->addComponent<GameSettings>();
    for (const Case& c : cases) {
        settings->setValue("AA", c.aa);
        settings->setValue("Shadows", c.shadows);
        GameApp::applyQualitySettings(*settings);
        EXPECT_EQ(engine::QualitySettings::antiAliasing(), c.samples) << c.aa;
        EXPECT_EQ(engine::QualitySettings::shadows(), c.quality) << c.shadows;
        EXPECT_EQ(engine::QualitySettings::shadowCascades(), c.cascades) << c.shadows;
        EXPECT_EQ(engine::QualitySettings::shadowDistance(), c.distance) << c.shadows;
    }
    settings->setValue("Shadows", 7);  // unknown: nothing changes
    settings->setValue("AA", 1);
    GameApp::applyQualitySettings(*settings);
    // Still off from the last row of the table, which shows that the unknown value 7 was ignored.
    EXPECT_EQ(engine::QualitySettings::shadows(), engine::ShadowQuality::Disable);

    // The application applies them when it starts.
    settings->setValue("Shadows", 2);
    makeApp(false);
    // The settings are applied when the component starts, which takes a step after waking. It
    // finds the settings object by itself; choice 2 gives a distance of 40, between the 20 and 60
    // of its neighbours.
    world.step();
    EXPECT_EQ(engine::QualitySettings::shadows(), engine::ShadowQuality::All);
    EXPECT_EQ(engine::QualitySettings::shadowDistance(), 40.0f);
}

TEST_F(GameAppTest, EscapeOnTheMainMenuAsksBeforeQuitting) {
    makeApp(false);
    make(MessageDialog::templatePath);
    make(MenuNavigator::templatePath);
    world.step(2);
    ASSERT_EQ(MenuNavigator::instance->actual, "MainMenu");
    auto* dialog = MessageDialog::instance;

    pressEscape();
    ASSERT_TRUE(dialog->isShown());
    // Compared with the translation of the key, so the check does not depend on the language in
    // use.
    EXPECT_EQ(dialog->text->text(), Localization::translate("ask_quit"));
    pressEscape();  // Escape again answers "no"
    EXPECT_FALSE(dialog->isShown());
    EXPECT_FALSE(world.runtime().quitRequested());

    ASSERT_TRUE(ui.click("Menus/MainMenu/Quit"));  // the button asks the same
    ASSERT_TRUE(dialog->isShown());
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    // Quitting is only recorded as a request by the runtime, so the test can read it and carry on.
    EXPECT_TRUE(world.runtime().quitRequested());
}

TEST_F(GameAppTest, DeveloperKeysWorkOnlyInDeveloperMode) {
    GameApp* app = makeApp(false);
    make(MenuNavigator::templatePath);
    world.step();
    // Kept in a variable because U switches this whole object off and on, and it is examined in
    // both states.
    GameObject* menus = MenuNavigator::instance->gameObject();
    // A tapped key is seen during the next step, so every tap is followed by one.
    world.input().tapKey(engine::KeyCode::U);
    world.step();
    world.input().tapKey(engine::KeyCode::P);
    world.step();
    EXPECT_TRUE(menus->activeSelf());
    EXPECT_FALSE(app->screenshotsRunning());

    // The flag is changed on the running component, so the keys must check it at each press and
    // not just once at waking.
    app->hack = true;
    world.input().tapKey(engine::KeyCode::U);
    world.step();
    EXPECT_FALSE(menus->activeSelf());
    world.input().tapKey(engine::KeyCode::U);
    world.step();
    EXPECT_TRUE(menus->activeSelf());
}

TEST_F(GameAppTest, AScreenshotSeriesTakesTheNextFreeNumberAndPutsEverythingBack) {
    // Builds the expected file name: series 2 at 1280 by 800 is Screens/Screen_2_1280x800.png in
    // the data folder.
    auto shot = [&](int s, int w, int h) {
        return world.dataDir() / "Screens" / ("Screen_" + std::to_string(s) + "_" + std::to_string(w) + "x" + std::to_string(h) + ".png");
    };
    // Nothing has been saved yet and the folder has not been created here, which has to count as
    // series 0.
    EXPECT_EQ(GameApp::nextScreenshotSeries(), 0);
    std::filesystem::create_directories(world.dataDir() / "Screens");
    engine::FileSystem::writeAllText(shot(0, 1920, 1080), "x");
    engine::FileSystem::writeAllText(shot(1, 1920, 1080), "x");
    engine::FileSystem::writeAllText(shot(2, 1280, 800), "x");  // only the first picture counts
    // Series 0 and 1 are taken by their 1920x1080 pictures. Series 2 has only a 1280x800 one, so
    // it still counts as free.
    EXPECT_EQ(GameApp::nextScreenshotSeries(), 2);

    GameApp* app = makeApp(false, true);
    GameObject* quality = world.create("QualityManager");
    app->qualityManager = quality;
    // Point filtering and level 2 differ from the Trilinear and 16 used during the series, so both
    // the change and the restoring can be seen.
    auto texture = engine::Texture2D::create(4, 4, engine::TextureFormat::RGBA32, false);
    texture->setFilterMode(engine::FilterMode::Point);
    texture->setAnisoLevel(2);
    app->importantTextures = {texture};
    const int width = engine::Screen::width(), height = engine::Screen::height();
    app->screenshotSeries();
    // The series is spread over frames: after two steps it is under way with its temporary
    // settings, and twenty more are enough for it to finish.
    world.step(2);
    EXPECT_TRUE(app->screenshotsRunning());
    EXPECT_FALSE(app->hack);
    EXPECT_FALSE(quality->activeSelf());
    EXPECT_EQ(texture->filterMode(), engine::FilterMode::Trilinear);
    EXPECT_EQ(texture->anisoLevel(), 16);
    world.step(20);
    EXPECT_FALSE(app->screenshotsRunning());
    EXPECT_TRUE(app->hack);
    EXPECT_TRUE(quality->activeSelf());
    EXPECT_EQ(texture->filterMode(), engine::FilterMode::Point);
    EXPECT_EQ(texture->anisoLevel(), 2);
    EXPECT_EQ(engine::Screen::width(), width);
    EXPECT_EQ(engine::Screen::height(), height);
    EXPECT_TRUE(world.logContains("Screenshot series 2 taken"));
    // Every listed resolution must have left its picture under the same series number.
    for (auto [w, h] : GameApp::screenshotResolutions()) EXPECT_TRUE(std::filesystem::exists(shot(2, w, h))) << w << "x" << h;
}

}  // namespace
