/*
 * Drives two platform screens, the advert panel and the file dialog, through simulated clicks
 * against the local ad and dialog services. A test starts a request on the service, steps the
 * world so that the view can pick up the new state, then looks at widgets found by their object
 * path. Results come back through listeners and callbacks that capture locals by reference, so
 * those locals must outlive the request.
 */
#include <fstream>

#include "engine/core/Runtime.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/LocalFileDialogs.h"
#include "engine/ui/AdvertScreenView.h"
#include "engine/ui/Button.h"
#include "engine/ui/FileDialogView.h"
#include "engine/ui/PlatformScreens.h"
#include "engine/ui/Text.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {
const char* kAdvert = "PlatformScreens/AdvertScreenView/AdvertPanel";
// Ends in a slash because a row's object name is appended. The folder row's object is named
// "Trucks" although its label reads "[Trucks]".
const char* kList = "PlatformScreens/FileDialogView/FileDialog/Box/List/Viewport/Content/";
const char* kBox = "PlatformScreens/FileDialogView/FileDialog/Box/";
}  // namespace

TEST_F(UiTest, AdvertViewShowsTheCountdownAndClosesWhenAllowed) {
    Canvas* screens = PlatformScreens::install();
    EXPECT_EQ(PlatformScreens::install(), screens) << "installed once";
    auto& ads = w.runtime().system<LocalAdService>();
    ads.initialize("app");
    auto ad = ads.createInterstitial("Sleep");
    bool closed = false;
    ad->events.closed.addListener([&] { closed = true; });
    ad->load({});
    // A tenth of a second beyond the load time, so the advert is loaded but not shown. The null
    // panel below then proves that loading alone displays nothing.
    w.stepSeconds(LocalAdService::kLoadSeconds + 0.1);
    EXPECT_EQ(test::UiDriver::find(kAdvert), nullptr) << "hidden while no advert shows";
    // A game button under the advert must not get the taps meant for the advert.
    Button* game = UIFactory::createButton(canvas->transform(), "Game", "Game", {2000, 2000});
    int gameClicks = 0;
    game->onClick.addListener([&] { ++gameClicks; });
    ad->show();
    w.step();
    GameObject* panel = test::UiDriver::find(kAdvert);
    ASSERT_NE(panel, nullptr);
    auto* view = screens->getComponentInChildren<AdvertScreenView>();
    EXPECT_EQ(view->countdownText()->text(), "Closes in 5 s");
    EXPECT_FALSE(view->closeButton()->gameObject()->activeSelf()) << "not skippable yet";
    // The tap comes after the step that brought the panel up; before it the panel would not be
    // there to take the tap.
    ui.clickAt({100, 100});
    EXPECT_EQ(gameClicks, 0);
    EXPECT_FALSE(closed);
    // The countdown goes on after skipping becomes possible: it has dropped from 5 to 3, so the
    // advert is still open and it is the button that closes it.
    w.stepSeconds(LocalAdService::kInterstitialSkipAfter);
    EXPECT_EQ(view->countdownText()->text(), "Closes in 3 s");
    ASSERT_TRUE(ui.click(std::string(kAdvert) + "/CloseButton"));
    EXPECT_TRUE(closed);
    EXPECT_FALSE(ads.screen().visible);
    EXPECT_EQ(test::UiDriver::find(kAdvert), nullptr);
    EXPECT_EQ(gameClicks, 0);
}

TEST_F(UiTest, FileDialogViewListsFilteredEntriesAndSelects) {
    test::TempDir dir;
    std::filesystem::create_directories(dir / "Trucks");
    // Written out of order and with one text file, so that sorting and filtering both show. Each
    // stream is a temporary that closes at the end of its statement, so the files are complete
    // before the dialog lists them.
    for (const char* f : {"b.jpg", "a.png", "notes.txt", "Trucks/c.png"}) std::ofstream(dir / f) << "x";
    PlatformScreens::install();
    std::vector<std::filesystem::path> picked;
    bool cancelled = false;
    FileDialogOptions opts;
    opts.title = "Load skin";
    opts.root = dir.path();
    opts.filters = {{"Images", {".png", ".jpg"}}};
    w.runtime().system<LocalFileDialogs>().showLoadDialog(
        opts, [&](const std::vector<std::filesystem::path>& p) { picked = p; }, [&] { cancelled = true; });
    w.step();
    auto* view = findObjectOfType<FileDialogView>();
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(view->panel()->activeInHierarchy());
    // Reads the rows afresh on every call, since entering or leaving a folder changes them.
    auto names = [&] {
        std::vector<std::string> out;
        for (Button* b : view->rows()) out.push_back(b->gameObject()->getComponentInChildren<Text>()->text());
        return out;
    };
    // The folder comes first in brackets, then the images by name. notes.txt fails the filter, and
    // c.png is missing because subfolders are not searched.
    EXPECT_EQ(names(), (std::vector<std::string>{"[Trucks]", "a.png", "b.jpg"}));
    // At the root there is no way up, and without a chosen file nothing can be selected.
    EXPECT_FALSE(view->upButton()->interactable());
    EXPECT_FALSE(view->selectButton()->interactable());
    ASSERT_TRUE(ui.click(std::string(kList) + "Trucks"));
    EXPECT_EQ(names(), std::vector<std::string>{"c.png"});
    EXPECT_EQ(view->folderText()->text(), "/Trucks");
    ASSERT_TRUE(ui.click(std::string(kBox) + "UpButton"));
    EXPECT_EQ(names().size(), 3u);
    ASSERT_TRUE(ui.click(std::string(kList) + "b.jpg"));
    EXPECT_TRUE(view->selectButton()->interactable());
    ASSERT_TRUE(ui.click(std::string(kBox) + "SelectButton"));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].filename(), "b.jpg");
    EXPECT_FALSE(cancelled);
    w.step();
    EXPECT_FALSE(view->panel()->activeSelf());
    // A second dialog, cancelled.
    w.runtime().system<LocalFileDialogs>().showLoadDialog(opts, [&](const auto&) {}, [&] { cancelled = true; });
    w.step();
    ASSERT_TRUE(ui.click(std::string(kBox) + "CancelButton"));
    // The flag was still false after the first dialog, so this cancel is what set it.
    EXPECT_TRUE(cancelled);
}
