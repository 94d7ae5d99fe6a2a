/*
 * Drives the profile list, the map list and the map loading screen through clicks and typed text,
 * then checks the visible rows, the buttons, the catalogue and the folders on disk. The fixture
 * sets up the two dialogs first, because creating and removing entries goes through them. The
 * screens are made from their templates and reached through their static instances after a frame
 * has passed. The loading screen is fed a small generator through a static hook and followed frame
 * by frame. The map catalogue outlives a single test, so it is reset on both sides of each one.
 */
#include <string>
#include <vector>

#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "career/CareerHost.h"
#include "core/persistence/ProfileManager.h"
#include "core/input/InputManager.h"
#include "editor/EditorSelection.h"
#include "engine/core/Time.h"
#include "engine/services/Platform.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "environment/player/Player.h"
#include "tests/ui/ScreenFixture.h"
#include "ui/FillBar.h"
#include "core/text/Localization.h"
#include "ui/MapListItem.h"
#include "ui/MapListScreen.h"
#include "ui/MapLoadScreen.h"
#include "ui/MessageDialog.h"
#include "ui/ProfileListItem.h"
#include "ui/ProfileListScreen.h"
#include "ui/TextInputDialog.h"
#include "world/mapfile/MapCatalog.h"

using engine::GameObject;

namespace {

// Holds what the list screens rely on: the message dialog for questions, the text input dialog for
// names and a profile manager. A test only adds the screens it is about.
class ListScreensTest : public test::ScreenTest {
protected:
    ListScreensTest() {
        // The catalogue is shared by the whole process. Resetting it here and again in the
        // destructor keeps a map made by one test, such as "Hills", from turning up in the list of
        // another.
        MapCatalog::resetForTesting();
        make(MessageDialog::templatePath);
        make(TextInputDialog::templatePath);
        world.create("ProfileManager")->addComponent<ProfileManager>();
    }
    ~ListScreensTest() override { MapCatalog::resetForTesting(); }

    // Reads a list as the player sees it, in child order. Children without the given row component
    // are passed over, and so are rows that are inactive themselves or under an inactive parent; a
    // hidden list therefore reads as empty.
    template <class Item>
    static std::vector<std::string> rowNames(GameObject* container) {
        std::vector<std::string> out;
        for (auto* child : container->transform()->children())
            if (auto* row = child->gameObject()->getComponent<Item>(); row && child->gameObject()->activeInHierarchy())
                out.push_back(row->nameText->text());
        return out;
    }
};

TEST_F(ListScreensTest, ProfilesAreCreatedSelectedAndRemovedThroughTheDialogs) {
    make(ProfileListScreen::templatePath);
    world.step();
    auto* screen = ProfileListScreen::instance;
    ASSERT_NE(screen, nullptr);
    EXPECT_FALSE(screen->isShown());
    screen->show();
    world.step();
    EXPECT_TRUE(screen->selectedView->activeSelf() == false && screen->unselectedView->activeSelf());
    EXPECT_TRUE(rowNames<ProfileListItem>(screen->view.get()).empty());

    // New profile: asked for a name; it is listed in the next frame and selected.
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/New"));
    EXPECT_EQ(TextInputDialog::instance->descText->text(), Localization::translate("profile_name") + ":");
    ASSERT_TRUE(ui.type("TextInputDialog/Screen/Panel/Input", "Rosa"));
    ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
    ASSERT_NE(screen->selected, nullptr);
    EXPECT_EQ(screen->selected->name, "Rosa");
    EXPECT_TRUE(screen->selectedView->activeSelf());
    EXPECT_EQ(rowNames<ProfileListItem>(screen->view.get()), std::vector<std::string>{"Rosa"});
    // Kept so that the profile's folder can still be looked up on disk after the removal has
    // cleared the screen's selection.
    auto rosa = screen->selected;
    // Goes straight to the handler the name dialog would call, which saves the clicks. The new row
    // is only looked for after a step, since the list is filled in the next frame.
    screen->onNameEntered("Tom");
    world.step();
    EXPECT_EQ(rowNames<ProfileListItem>(screen->view.get()), (std::vector<std::string>{"Rosa", "Tom"}));

    // Pressing a row selects its profile.
    GameObject* firstRow = screen->view->transform()->children()[0]->gameObject();
    // The row is clicked at its position on the screen, so the press has to get through the real
    // hit testing and reach the row's own handler.
    ui.clickAt(test::UiDriver::screenCentre(firstRow));
    EXPECT_EQ(screen->selected, rosa);
    EXPECT_TRUE(firstRow->getComponent<ProfileListItem>()->selectedView->activeSelf());

    // Remove asks first: "no" keeps everything, "yes" removes the row and the selection.
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/Selected/Remove"));
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("ask_remove_profile"));
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/NO"));
    EXPECT_EQ(ProfileManager::instance->profileList().size(), 2u);
    EXPECT_EQ(screen->selected, rosa);
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/Selected/Remove"));
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    world.step();
    EXPECT_EQ(screen->selected, nullptr);
    EXPECT_EQ(rowNames<ProfileListItem>(screen->view.get()), std::vector<std::string>{"Tom"});
    EXPECT_FALSE(std::filesystem::exists(rosa->folder));
}

TEST_F(ListScreensTest, TheMapListOffersEditingOnlyInADevelopmentRun) {
    make(MapListScreen::templatePath);
    world.step();
    auto* screen = MapListScreen::instance;
    ASSERT_NE(screen, nullptr);
    screen->open();
    world.step();
    // Taken by reference on purpose: it is the catalogue's own list, so the checks further down
    // see maps added or deleted through the screen without asking for the list again.
    auto& maps = MapCatalog::getInstance().listMaps();
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(rowNames<MapListItem>(screen->view.get()).size(), maps.size());

    // Choosing a map opens the details view in an ordinary run too; only the three editing buttons
    // stay hidden.
    screen->selectMap(maps.front());
    EXPECT_TRUE(screen->selectedView->activeSelf());
    for (auto* b : {screen->removeButton.get(), screen->editButton.get(), screen->createButton.get()})
        EXPECT_FALSE(b->activeSelf()) << b->name();
    screen->remove();  // refused outside a development run
    EXPECT_FALSE(MessageDialog::instance->isShown());

    screen->developmentRun = true;
    // Passing null clears the selection. The create button must still be there, because making a
    // map does not depend on one being selected.
    screen->selectMap(nullptr);
    EXPECT_TRUE(screen->createButton->activeSelf());
    ASSERT_TRUE(ui.click("MapListScreen/Screen/New"));
    ASSERT_TRUE(ui.type("TextInputDialog/Screen/Panel/Input", "Hills"));
    ASSERT_TRUE(ui.click("TextInputDialog/Screen/Panel/Confirm"));
    ASSERT_NE(screen->selected, nullptr);
    EXPECT_EQ(screen->selected->name, "Hills");
    // A new map is appended to the end of the catalogue, and the screen selects that same entry.
    EXPECT_EQ(maps.back(), screen->selected);
    world.step();
    EXPECT_EQ(rowNames<MapListItem>(screen->view.get()).size(), maps.size());

    // Removing asks; yes deletes the map and clears the selection.
    auto hills = screen->selected;
    ASSERT_TRUE(ui.click("MapListScreen/Screen/Selected/Remove"));
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("ask_remove_map"));
    ASSERT_TRUE(ui.click("MessageDialog/View/Panel/Buttons/YES"));
    EXPECT_EQ(screen->selected, nullptr);
    EXPECT_EQ(std::count(maps.begin(), maps.end(), hills), 0);
    EXPECT_FALSE(std::filesystem::exists(hills->path));
}

// The world editor's way in (the main menu's entry) offers editing and creating maps to a player;
// a built-in map is not offered for removal there (it would only leave the list until the next
// start). Back hides the list, gives the controls back and returns where the opener said.
TEST_F(ListScreensTest, TheWorldEditorEntryOffersEditingAndBackReturnsToTheOpener) {
    make(MapListScreen::templatePath);
    auto* input = world.create("Input")->addComponent<InputManager>();
    world.step();
    auto* screen = MapListScreen::instance;
    ASSERT_NE(screen, nullptr);
    int backs = 0;
    // The callback is where Back should lead. Counting its calls shows both that it runs and that
    // it does not run a second time later on.
    screen->openEditor([&backs] { ++backs; });
    world.step();
    EXPECT_TRUE(input->lockControls);
    EXPECT_TRUE(screen->createButton->activeSelf());
    auto builtIn = MapCatalog::getInstance().listMaps().front();
    ASSERT_TRUE(builtIn->isBuiltIn());
    screen->selectMap(builtIn);
    EXPECT_TRUE(screen->editButton->activeSelf());
    EXPECT_FALSE(screen->removeButton->activeSelf());
    // The button is hidden, so the method is called directly: it has to refuse a built-in map by
    // itself and not count on the button being out of reach.
    screen->remove();
    EXPECT_FALSE(MessageDialog::instance->isShown()) << "the built-in map is not removed";
    auto made = MapCatalog::getInstance().createMapFolder("Made");
    screen->selectMap(made);
    EXPECT_TRUE(screen->removeButton->activeSelf()) << "a map made in the editor may go";

    ASSERT_TRUE(ui.click("MapListScreen/Screen/Back"));
    EXPECT_FALSE(screen->isShown());
    EXPECT_FALSE(input->lockControls);
    EXPECT_EQ(backs, 1);

    // Opened for playing, the same list offers no editing; a lock someone else holds stays theirs.
    input->lockControls = true;
    screen->open();
    screen->selectMap(made);
    // The same map offered editing and removal a moment ago. What is on offer depends on how the
    // list was opened, and the earlier editor session must not carry over.
    EXPECT_FALSE(screen->editButton->activeSelf());
    EXPECT_FALSE(screen->removeButton->activeSelf());
    screen->back();
    EXPECT_TRUE(input->lockControls);
    EXPECT_EQ(backs, 1);
}

// Counts each time the loading routine is resumed. With three yields, and one more increment after
// the last of them, a count of 4 means that the routine ran to its end. The counter is held by
// reference and has to outlive the generator.
engine::Generator<std::string> threeSteps(int& resumed) {
    ++resumed;
    co_yield std::string("Start Loading");
    ++resumed;
    co_yield std::string("Loading Object 40 (50 %)");
    ++resumed;
    co_yield std::string("Loading Terrains");
    ++resumed;
}

TEST_F(ListScreensTest, TheMapLoadScreenShowsTheRoutineOneStepAFrameWithGameTimeStopped) {
    world.create("GameClock")->addComponent<GameClock>();
    make(MapLoadScreen::templatePath);
    world.step();
    auto* screen = MapLoadScreen::instance;
    ASSERT_NE(screen, nullptr);
    int resumed = 0;
    MapLoadScreen::routineSource = [&resumed] { return threeSteps(resumed); };
    host<ProfileHost>().showMapLoad();  // the profile code's call lands here
    // The hook is static and would also serve the next load. Clearing it does not disturb the
    // routine already started, and the second showMapLoad() below depends on finding no source.
    MapLoadScreen::routineSource = nullptr;

    EXPECT_TRUE(screen->screen->activeSelf());
    EXPECT_EQ(screen->text->text(), Localization::format(Localization::translate("version_info"), "0.1.0"));
    EXPECT_EQ(resumed, 1) << "the first step runs at once";
    EXPECT_EQ(screen->progressText->text(), "Start Loading");
    EXPECT_EQ(engine::Platform::sleepTimeout(), engine::Platform::kNeverSleep);
    // Game time stands still while the routine goes on advancing with each frame, so the loading
    // must not wait on scaled time.
    EXPECT_EQ(engine::Time::timeScale(), 0.0f);
    world.step();
    EXPECT_EQ(resumed, 2);
    EXPECT_EQ(screen->progressText->text(), "Loading Object 40 (50 %)");
    EXPECT_FLOAT_EQ(screen->bar->value(), 0.5f);
    world.step();
    EXPECT_EQ(screen->progressText->text(), "Loading Terrains");
    EXPECT_FALSE(world.logContains("Finish Load"));
    // The third step resumes the routine past its last yield. The end is handled within that same
    // frame: the player is made, the screen is hidden, and the time scale and sleep setting are
    // put back.
    world.step();
    EXPECT_EQ(resumed, 4);
    EXPECT_TRUE(world.logContains("Finish Load"));
    EXPECT_NE(Player::instance, nullptr) << "the player is made from its template";
    EXPECT_FALSE(screen->screen->activeSelf());
    EXPECT_FLOAT_EQ(screen->bar->value(), 1.0f);
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(engine::Platform::sleepTimeout(), engine::Platform::kSystemSetting);
    EXPECT_FALSE(screen->isLoading());

    // In the editor no player is made; without a map store the screen finishes at once.
    world.log().clear();
    world.create("Editor")->addComponent<EditorSelection>();
    world.step();
    screen->showMapLoad();
    world.step();
    EXPECT_TRUE(world.logContains("No map store in this scene"));
    EXPECT_TRUE(world.logContains("Finish Load"));
    EXPECT_FALSE(world.logContains("No player template"));

    struct Case {
        const char* text;
        float share;
    };
    // A number in closing brackets decides the share, so "(7 %)" gives 0.07, with or without words
    // before it. Some known texts have a fixed share, such as 0.8 for the terrains. Anything else
    // gives -1: unknown words, a bracket without a number, a share far beyond 100 or a missing
    // opening bracket.
    for (Case c : {Case{"Loading Object 5 (7 %)", 0.07f}, Case{"Loading Object 0 (0 %)", 0}, Case{"Loading Terrains", 0.8f},
                   Case{"Finish", 1}, Case{"Loading the sky", -1},
                   Case{"(100 %)", 1}, Case{"x (abc %)", -1}, Case{"(5000 %)", -1}, Case{"%)", -1}})
        EXPECT_FLOAT_EQ(MapLoadScreen::progressOf(c.text), c.share) << c.text;
}

}  // namespace

// The profile list's maps button opens the map list; it used to start the first map instead.
TEST_F(ListScreensTest, TheMapsButtonOfTheProfileListListsTheMaps) {
    make(ProfileListScreen::templatePath);
    make(MapListScreen::templatePath);
    world.step();
    ProfileListScreen::instance->show();
    world.step();
    ASSERT_TRUE(ui.click("ProfileListScreen/Screen/Maps"));
    world.step();
    EXPECT_FALSE(ProfileListScreen::instance->isShown());
    ASSERT_TRUE(MapListScreen::instance->isShown());
    // Nothing is selected on arrival, so the button only leads to the list and picks no map for
    // the player.
    EXPECT_EQ(MapListScreen::instance->selected, nullptr);
    EXPECT_EQ(rowNames<MapListItem>(MapListScreen::instance->view.get()).size(), MapCatalog::getInstance().listMaps().size());
}
