// The map screen in the running game, clicked through its headless UI: opened with its key, a
// company site picked on the map, its offers listed, one inspected with its route and accepted,
// the accepted list, giving it up and closing its result; a site's office opens it too; fast travel
// refuses a loaded vehicle outside developer mode.
#include <gtest/gtest.h>

#include <cmath>

#include "app/GameApp.h"
#include "career/CompanySite.h"
#include "career/ContractManager.h"
#include "career/ContractResultWindow.h"
#include "career/ExperienceLevels.h"
#include "career/MoneyRegistry.h"
#include "career/TransportCompany.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "environment/GameClock.h"
#include "environment/gps/MapCamera.h"
#include "tests/app/GameFixture.h"
#include "tests/support/UiDriver.h"
#include "ui/MenuNavigator.h"
#include "ui/MessageDialog.h"
#include "ui/ToastMessage.h"
#include "ui/map/ContractPanels.h"
#include "ui/LevelViews.h"
#include "ui/map/MapScreen.h"
#include "ui/map/RoutePreview.h"
#include "ui/map/WorldAnchoredUiPoint.h"

using engine::Vector3;

namespace {

// Matches by identity of the map point, not by name. Null means the button does not exist yet,
// which lets callers poll with it.
MapPointButton* buttonOf(const MapPoint* point) {
    for (MapPointButton* b : engine::findObjectsOfType<MapPointButton>())
        if (b->point.get() == point) return b;
    return nullptr;
}

// Finds the anchor that places this button on the map, recognised by its UI part sitting on the
// button's own object.
WorldAnchoredUiPoint* anchorOf(const MapPointButton* b) {
    for (WorldAnchoredUiPoint* p : engine::findObjectsOfType<WorldAnchoredUiPoint>())
        if (p->UI && p->UI->gameObject() == b->gameObject()) return p;
    return nullptr;
}

std::vector<engine::Transform*> below(engine::GameObject* g) {
    std::vector<engine::Transform*> out;
    g->getComponentsInChildren(out, true);
    return out;
}

// Returns the first match that is active in the hierarchy, so an object of the same name in a
// hidden panel is passed over. Null when there is none.
engine::GameObject* child(engine::Component* c, const std::string& name) {
    for (engine::Transform* t : below(c->gameObject()))
        if (t->gameObject()->name() == name && t->gameObject()->activeInHierarchy()) return t->gameObject();
    return nullptr;
}

// The sawmill is recognised by what it produces: a site whose first output is boards. The depot is
// also a CompanySite, so the cast rules it out, and the empty check has to come before front().
// Null while no such site exists, so tests wait on it.
CompanySite* sawmill() {
    for (CompanySite* s : engine::findObjectsOfType<CompanySite>())
        if (!dynamic_cast<TransportCompanyDepot*>(s) && !s->outputs.empty() && s->outputs.front() == LoadType::Board) return s;
    return nullptr;
}

struct MapGame : test::Game {
    // The base class is constructed before this member, so w() can already be used here.
    test::UiDriver ui{w()};
    // Taps the map key and reports whether the map is open afterwards, including the case where no
    // map screen exists yet.
    bool open() {
        tap(engine::KeyCode::N);
        return MapScreen::instance && MapScreen::instance->isOpen();
    }
    // Clicks the centre of a live object; false when it is missing or hidden.
    bool click(engine::GameObject* g) {
        if (!g || !g->activeInHierarchy()) return false;
        // The click goes to a screen position, not to the object itself, so true means that it was
        // sent. Callers check its effect separately.
        ui.clickAt(test::UiDriver::screenCentre(g));
        return true;
    }
    // A name that is not found gives null, which the overload above turns into false.
    bool click(engine::Component* c, const std::string& name) { return click(child(c, name)); }
};

}  // namespace

TEST(MapScreenGameTest, AContractIsPickedOnTheMapAcceptedAndGivenUp) {
    MapGame g;
    // Sawmill and depot are both needed further down, so the test starts once they exist and not
    // merely once the game is playing.
    ASSERT_TRUE(g.waitFor([&] { return g.playing() && sawmill() && TransportCompanyDepot::instance; }));
    g.w().stepSeconds(1.0);
    ASSERT_TRUE(g.open()) << "the key N opens the map";
    MapScreen* screen = MapScreen::instance;
    EXPECT_EQ(MenuNavigator::instance->actual, MenuNavigator::mapMenu);
    MapCamera* cam = MapCamera::instance;
    ASSERT_NE(cam, nullptr);
    g.w().step(2);
    EXPECT_TRUE(cam->getComponent<engine::Camera>()->enabled()) << "the map camera draws while the map is open";
    ASSERT_TRUE(screen->image->texture()) << "into the texture the map shows";
    {
        // Headless frames draw no cameras; drawn by hand, the map camera clears the texture the map
        // shows to the map's ground and takes the GPS map blocks and the markers around the player.
        engine::Camera* camera = cam->getComponent<engine::Camera>();
        camera->render();
        auto* rt = dynamic_cast<engine::RenderTexture*>(screen->image->texture().get());
        ASSERT_NE(rt, nullptr);
        EXPECT_EQ(rt, camera->targetTexture().get());
        // The texture has to match the image in real pixels, which is its layout width times the
        // canvas scale. An image 800 wide at scale 1.5 needs 1200 pixels; any other width would be
        // stretched.
        EXPECT_EQ(rt->width(), static_cast<int>(std::lround(engine::RectTransform::of(screen->image->gameObject())->rect().width *
                                                            screen->image->canvas()->rootCanvas()->scaleFactor())));
        const std::vector<float>& px = rt->cpuColor();
        ASSERT_GE(px.size(), 4u);
        // The first pixel must hold the background colour, which shows that the render call above
        // really cleared this texture.
        EXPECT_NEAR(px[0], camera->backgroundColor().r, 1e-3f);
        EXPECT_NEAR(px[1], camera->backgroundColor().g, 1e-3f);
        int blocks = 0, markers = 0;
        // Culling yields what this camera would draw, so the map's content can be counted by
        // object name without comparing pictures.
        for (engine::Renderer* r : engine::Runtime::current().system<engine::RenderSystem>().cull(*camera)) {
            if (r->gameObject()->name() == "GPSBlock") ++blocks;
            if (r->gameObject()->name() == "Player") ++markers;
        }
        EXPECT_GT(blocks, 0) << "the GPS map around the player";
        EXPECT_EQ(markers, 1) << "the player's marker";
        // The world view shows neither: the GPS map and its markers lie on the ground of the world.
        engine::Camera* world = engine::Camera::main();
        ASSERT_NE(world, nullptr);
        ASSERT_NE(world, camera);
        for (const char* layer : {"Map", "GPS"})
            EXPECT_FALSE(engine::LayerMask::contains(world->cullingMask(), engine::LayerMask::nameToLayer(layer))) << layer;
    }
    EXPECT_EQ(cam->getZoom(), 0.0f) << "opened on the player at zoom 0";
    EXPECT_TRUE(screen->contractsView->gameObject()->activeInHierarchy()) << "the list state first";

    // The sawmill's map button, with the map eased onto it.
    CompanySite* site = sawmill();
    // Buttons for the map points may appear some time after the map opens, hence the wait.
    ASSERT_TRUE(g.waitFor([&] { return buttonOf(site) != nullptr; }, 30.0)) << "every map point has its button";
    MapPointButton* button = buttonOf(site);
    cam->moveTo(site->transform()->position(), 0.0f);
    // The button moves across the screen with its map point while the map eases. Clicks go by
    // position, so the move gets time to finish and the anchor is checked to be on screen first.
    g.w().stepSeconds(2.5);
    WorldAnchoredUiPoint* anchor = anchorOf(button);
    ASSERT_NE(anchor, nullptr);
    ASSERT_TRUE(anchor->isOnScreen());
    ASSERT_TRUE(g.click(button->gameObject())) << "the sawmill's button";
    ASSERT_EQ(screen->selectedPoint(), site);
    TravelPointView* panel = screen->travelPointUI.get();
    ASSERT_TRUE(panel->gameObject()->activeInHierarchy()) << "a company site opens the travel-point panel";
    EXPECT_FALSE(screen->contractsView->gameObject()->activeInHierarchy());
    EXPECT_EQ(panel->nameText->text(), site->displayName());
    ASSERT_TRUE(g.waitFor([&] { return !panel->loading(); }, 60.0)) << "the offers are gathered frame by frame";
    ContractListView* offers = panel->contractsView.get();
    ASSERT_FALSE(offers->rows().empty()) << "the sawmill has offers";
    // Freshly filled rows and buttons get two frames to take their places before anything is
    // clicked by position.
    g.w().step(2);

    // Sorted by value as they come, then by distance with the button.
    ASSERT_TRUE(g.click(offers, "ByValue"));
    // Neighbours are compared pairwise, starting at the second offer, so the order must be
    // ascending with equal prices allowed. A single offer passes without a comparison.
    for (size_t i = 1; i < offers->contracts().size(); ++i)
        EXPECT_LE(offers->contracts()[i - 1]->price, offers->contracts()[i]->price);
    ASSERT_TRUE(g.click(offers, "ByDistance"));
    for (size_t i = 1; i < offers->contracts().size(); ++i)
        EXPECT_LE(offers->contracts()[i - 1]->distance, offers->contracts()[i]->distance + 0.001f);

    // A row opens the details with the route preview, numbered stop by stop.
    ContractListItem* row = offers->rows().front().get();
    // Holds shared ownership of the contract, because the rows may be rebuilt while the offer is
    // followed through to its fine at the end of the test.
    std::shared_ptr<Contract> offer = row->contract();
    // Sorting has just moved the rows, so a frame passes before the first one is clicked at its
    // new place.
    g.w().step();
    ASSERT_TRUE(g.click(row->gameObject()));
    ASSERT_EQ(screen->contract, offer);
    ContractDetailsView* details = screen->contractView.get();
    ASSERT_TRUE(details->gameObject()->activeInHierarchy());
    EXPECT_FALSE(panel->gameObject()->activeInHierarchy());
    EXPECT_EQ(details->valueText->text(), MoneyRegistry::formatMoney(static_cast<float>(offer->price), true));
    EXPECT_EQ(details->xpText->text(), std::to_string(offer->xp) + "xp");
    ASSERT_NE(details->lockedView.get(), nullptr);
    EXPECT_EQ(details->lockedView->requiredLevel(), offer->requiredLevel) << "the offer's level lock";
    // Holds for an offer of any level: the lock's picture shows exactly when the player's level is
    // too low.
    EXPECT_EQ(details->lockedView->view->activeSelf(), !details->lockedView->isUnlocked());
    RoutePreview* preview = RoutePreview::instance;
    ASSERT_NE(preview, nullptr);
    // The route is worked out over several frames, so lines and markers are read once the preview
    // is no longer busy.
    ASSERT_TRUE(g.waitFor([&] { return !preview->busy(); }, 60.0));
    ASSERT_EQ(preview->previewLines().size(), 1u) << "one leg, from the loading place to the unloading place";
    EXPECT_EQ(preview->stopMarkers().size(), 2u) << "the roads join the two sites";
    EXPECT_GT(preview->previewLines()[0]->positionCount(), 10) << "the leg runs the roads";
    EXPECT_FALSE(preview->showRoute()) << "the GPS route gives way to the preview";

    // Accepted from the details: back on the place's panel.
    ContractManager* manager = ContractManager::instance;
    // The first row after sorting may ask for a higher level than the player has. Unlocking the
    // offer by hand keeps that from deciding whether Accept works.
    if (ExperienceLevels::instance) offer->levelUnlocked = true;
    ASSERT_TRUE(g.click(details, "Accept"));
    g.w().step();
    if (MessageDialog::instance && MessageDialog::instance->isShown()) {
        // All suitable vehicles put away would ask first; the starter truck is out, so no question.
        ADD_FAILURE() << "unexpected question: " << MessageDialog::instance->text->text();
    }
    // The list pointer itself can be null, so it is tested before the list is asked whether it is
    // empty.
    ASSERT_TRUE(manager->contracts && !manager->contracts->empty());
    // The accepted contract is the very object that was offered, added at the end of the list.
    EXPECT_EQ(manager->contracts->back(), offer);
    EXPECT_TRUE(offer->accepted);
    EXPECT_EQ(screen->contract, nullptr);
    EXPECT_TRUE(panel->gameObject()->activeInHierarchy()) << "deselect steps back to the place";
    EXPECT_FALSE(preview->hasPreview());

    // A route the GPS graph has (the truck to the depot, along the depot road): numbered stops, and
    // the map framed on it.
    const Vector3 depotGate = TransportCompanyDepot::instance->gpsTransforms().front()->position();
    // Two stops with one position each make one leg, so two markers are expected: number 1 at the
    // start, and number 2 at the end carrying the last flag.
    preview->showRoutePreview({{test::Game::truck()->transform()->position()}, {depotGate}});
    ASSERT_TRUE(g.waitFor([&] { return !preview->busy(); }, 60.0));
    ASSERT_EQ(preview->stopMarkers().size(), 2u) << "one leg: its start and its end";
    EXPECT_EQ(preview->stopMarkers()[0]->number, 1);
    EXPECT_FALSE(preview->stopMarkers()[0]->last);
    EXPECT_EQ(preview->stopMarkers()[1]->number, 2);
    EXPECT_TRUE(preview->stopMarkers()[1]->last);
    EXPECT_FALSE(preview->showRoute()) << "the GPS route gives way to the preview";
    // Read right after the route is ready, while the map is still on its way. Stepping more frames
    // first could let the move finish.
    EXPECT_TRUE(cam->moving()) << "the map eases onto the route";
    preview->clearPreview();

    // Closing the place shows the accepted contracts; giving this one up opens its result.
    ASSERT_TRUE(g.click(panel, "Close"));
    ASSERT_TRUE(screen->contractsView->gameObject()->activeInHierarchy());
    ASSERT_EQ(screen->contractsView->rows().size(), manager->contracts->size());
    g.w().step(2);
    ContractListItem* mine = nullptr;
    // The row is looked up by its contract, since the list may hold others and its order is not
    // relied on.
    for (auto& r : screen->contractsView->rows())
        if (r->contract() == offer) mine = r.get();
    ASSERT_NE(mine, nullptr);
    ASSERT_TRUE(g.click(mine->gameObject()));
    ASSERT_TRUE(details->gameObject()->activeInHierarchy());
    EXPECT_TRUE(child(details, "Active")) << "it is the active contract";
    // Taken before the contract is given up, so a fine is counted whether it is charged at that
    // moment or when the result window closes.
    const std::int32_t before = MoneyRegistry::instance->getMoney(MoneyType::Money).value();
    ASSERT_TRUE(g.click(details, "GiveUp"));
    ContractResultWindow* result = ContractResultWindow::instance;
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(g.waitFor([&] { return result->isShown(); }, 10.0)) << "the result window";
    EXPECT_EQ(offer->status, ContractStatus::GiveUp);
    EXPECT_FALSE(result->videoAdView->activeInHierarchy()) << "no bonus for a contract given up";
    EXPECT_EQ(result->statusText->text(), Localization::translate("given_up"));
    ASSERT_TRUE(g.click(result, "OK"));
    EXPECT_FALSE(result->isShown());
    EXPECT_EQ(MoneyRegistry::instance->getMoney(MoneyType::Money).value(), before - offer->fineDue()) << "the fine, once";
    // A few more frames and the same comparison catch a repeated charge. With 1000 before and a
    // fine of 200, the balance must stay at 800 and not fall to 600.
    g.w().step(5);
    EXPECT_EQ(MoneyRegistry::instance->getMoney(MoneyType::Money).value(), before - offer->fineDue());

    // Back to the main menu.
    ASSERT_TRUE(g.click(screen, "Close"));
    EXPECT_EQ(MenuNavigator::instance->actual, MenuNavigator::mainMenu);
    g.w().step(2);
    EXPECT_FALSE(cam->getComponent<engine::Camera>()->enabled()) << "the closed map does not render";
}

TEST(MapScreenGameTest, AnOfficeOpensTheMapOnItsSiteAndFastTravelRefusesCargo) {
    MapGame g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing() && sawmill(); }));
    g.w().stepSeconds(1.0);
    CompanySite* site = sawmill();
    engine::GameObject* office = nullptr;
    // The office is found by its component and not by name, among everything below this one site.
    for (engine::Transform* t : below(site->gameObject()))
        if (t->gameObject()->getComponent<PlaceOffice>()) office = t->gameObject();
    ASSERT_NE(office, nullptr) << "every company site has its office";
    // Putting the player on the office stands in for walking there. Nothing is tapped or clicked,
    // so the arrival itself has to open the map.
    Player::instance->teleport(office->transform(), Vector3::zero());
    ASSERT_TRUE(g.waitFor([&] { return MapScreen::instance && MapScreen::instance->isOpen(); }, 20.0)) << "arriving opens the map";
    EXPECT_EQ(MapScreen::instance->selectedPoint(), site);
    ASSERT_TRUE(MapScreen::instance->travelPointUI->gameObject()->activeInHierarchy());

    // Driving with contract cargo aboard: fast travel is refused with the toast, no question.
    ASSERT_TRUE(g.click(MapScreen::instance, "Close"));
    DrivableVehicle* truck = test::Game::truck();
    // Puts the player at the truck's exit position, close enough for the F key to enter it. The
    // next assertion confirms that this worked.
    Player::instance->teleport(truck->exitPos.get(), Vector3::zero());
    g.w().step(5);
    g.tap(engine::KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck);
    {
        // Driving below the fast-travel level: the panel's level lock names the level.
        ExperienceLevels::instance->setLevel(1);
        ExperienceLevels::instance->minLevelToFastTravel = 4;
        MapScreen::open(site);
        g.w().step(2);
        LevelLockView* lock = MapScreen::instance->travelPointUI->fastTravelLockedView.get();
        ASSERT_NE(lock, nullptr);
        EXPECT_TRUE(lock->gameObject()->activeInHierarchy());
        EXPECT_TRUE(lock->view->activeSelf());
        EXPECT_EQ(lock->levelText->text(), "4");
        // Required level and player level are now both 1, which counts as reached. The panel stays
        // open, so the lock has to follow the change within one frame.
        ExperienceLevels::instance->minLevelToFastTravel = 1;
        g.w().step();
        EXPECT_FALSE(lock->gameObject()->activeSelf()) << "reached: no lock";
    }
    // Takes the level limit out of the way, so the refusal below can come from the cargo alone.
    ExperienceLevels::instance->minLevelToFastTravel = 0;
    auto cargo = std::make_shared<Contract>();
    cargo->uid = "Loaded";
    // The truck gets both a contract and a load, making it a vehicle with contract cargo aboard.
    // Both are cleared again before the real journey.
    truck->contract = cargo;
    truck->loadBulk = 5.0f;
    MapScreen::open(site);
    ASSERT_TRUE(MapScreen::instance->isOpen());
    TravelPointView* panel = MapScreen::instance->travelPointUI.get();
    g.w().step(2);
    ASSERT_TRUE(g.click(panel, "FastTravel"));
    EXPECT_FALSE(MessageDialog::instance->isShown()) << "no question";
    ASSERT_NE(ToastMessage::instance, nullptr);
    // Either trace of the refusal is enough, the logged key or the toast's current text.
    EXPECT_TRUE(g.w().logContains("fast_travel_load") || ToastMessage::instance->text->text() == Localization::translate("fast_travel_load"));

    // In developer mode the question comes.
    GameApp::instance->hack = true;
    ASSERT_TRUE(g.click(panel, "FastTravel"));
    ASSERT_TRUE(MessageDialog::instance->isShown());
    EXPECT_EQ(MessageDialog::instance->text->text(), Localization::translate("fast_travel_msg"));
    // The question is dismissed unanswered; the journey below is started by a direct call instead.
    MessageDialog::instance->hide();

    // The travel itself: half a game hour per kilometre, the truck at the place.
    truck->contract.reset();
    truck->loadBulk = 0.0f;
    const double time = GameClock::instance->getTime();
    // The clock counts hours and 12 kilometres are passed in, so the journey takes 12 times 0.5,
    // or 6.0 hours.
    MapLocationPanel::travelHere(site, 12.0f);
    // The wait accepts any time from 6 hours on, less a rounding margin. The comparison after it
    // sets the upper limit, so a journey charged twice would fail, while the 0.05 allows for the
    // clock running on.
    ASSERT_TRUE(g.waitFor([&] { return GameClock::instance->getTime() >= time + 6.0 - 1e-3; }, 20.0));
    EXPECT_NEAR(GameClock::instance->getTime(), time + 6.0, 0.05);
    g.w().step(5);
    EXPECT_EQ(MenuNavigator::instance->actual, MenuNavigator::mainMenu);
    ASSERT_NE(DrivableVehicle::actual, nullptr) << "the player sits in the vehicle again";
    // The vehicle must stand within 5 units of the site's vehicle position, not exactly on it, as
    // it may settle during the frames stepped since arrival.
    EXPECT_LT((DrivableVehicle::actual->transform()->position() - site->vehiclePos->position()).magnitude(), 5.0f);
    EXPECT_TRUE(g.w().logContains("Analytics FastTravel"));
}
