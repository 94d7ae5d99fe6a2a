// The map screen's parts on their own: world-anchored points, the contract rows and details, and
// the route preview's stops.
#include <gtest/gtest.h>

#include <cmath>

#include "career/ContractManager.h"
#include "career/ContractPricing.h"
#include "career/MoneyRegistry.h"
#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Transform.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/LineRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "environment/camera/CameraGroupRegistry.h"
#include "career/AdsManager.h"
#include "career/ExperienceLevels.h"
#include "engine/services/FakeAdService.h"
#include "tests/career/CareerFixture.h"
#include "tests/support/FakeHosts.h"
#include "tests/support/TestWorld.h"
#include "ui/map/ContractPanels.h"
#include "ui/map/RoutePreview.h"
#include "ui/map/WorldAnchoredUiPoint.h"

using engine::Vector3;

namespace {

// A camera at the origin looking along +z, a canvas with the group "Map", and points to place.
struct PointsWorld {
    test::TestWorld w;
    engine::Camera* camera = nullptr;
    engine::Canvas* canvas = nullptr;
    UIPointsGroup* group = nullptr;
    // The camera's registry and the points group are both filled in while their objects are
    // inactive, so the group name is already set when enabling them makes them known under it.
    PointsWorld() {
        engine::GameObject* cam = w.create("Camera");
        cam->setActive(false);
        camera = cam->addComponent<engine::Camera>();
        cam->addComponent<CameraGroupRegistry>()->group = "Map";
        cam->setActive(true);
        canvas = engine::UIFactory::createCanvas("Canvas");
        engine::GameObject* g = engine::UIFactory::createNode(canvas->transform(), "Points")->gameObject();
        g->setActive(false);
        group = g->addComponent<UIPointsGroup>();
        group->group = "Map";
        group->points = g->transform();
        g->setActive(true);
        w.step();
    }
    // Makes a 40 by 20 element and the world point that moves it. The point is activated only once
    // its group, element and clamping are set, and two frames then pass, so callers get a point
    // that has already been placed if its group exists.
    WorldAnchoredUiPoint* point(Vector3 at, const std::string& groupName = "Map", bool clamp = false) {
        engine::RectTransform* ui = engine::UIFactory::createNode(canvas->transform(), "Element", {40, 20});
        ui->setPivot({0.5f, 0.5f});
        engine::GameObject* g = w.create("Point");
        g->transform()->setPosition(at);
        g->setActive(false);
        auto* p = g->addComponent<WorldAnchoredUiPoint>();
        p->group = groupName;
        p->UI = ui;
        p->clamp = clamp;
        g->setActive(true);
        w.step(2);
        return p;
    }
    engine::Rect canvasRect() const { return engine::RectTransform::of(canvas->gameObject())->rect(); }
};

TEST(WorldAnchoredUiPointTest, PointsOffTheViewAreFlaggedAndKeepFinitePositions) {
    PointsWorld m;
    struct Case {
        const char* name;
        Vector3 viewport;  // where the point stands in the camera's view
        bool onScreen;
    };
    // The view runs from 0 to 1, and a point counts as on screen up to half a view beyond it, so
    // the limit on the right is 1.5: 1.3 is inside and 1.6 is outside.
    const Case cases[] = {
        {"centre", {0.5f, 0.5f, 10}, true},
        {"half a view beyond the right edge still counts", {1.3f, 0.5f, 10}, true},
        {"beyond that", {1.6f, 0.5f, 10}, false},
    };
    for (const Case& c : cases) {
        // Starting from view coordinates keeps the cases independent of the camera's angle and of
        // the canvas size.
        WorldAnchoredUiPoint* p = m.point(m.camera->viewportToWorldPoint(c.viewport));
        EXPECT_TRUE(p->placed());
        EXPECT_EQ(p->isOnScreen(), c.onScreen) << c.name;
        const Vector3 at = p->UI->anchoredPosition3D();
        EXPECT_TRUE(std::isfinite(at.x) && std::isfinite(at.y)) << c.name;
        if (c.onScreen) {
            // Anchored positions are measured from the canvas centre: 0.5 gives 0, and 1.3 gives
            // 0.8 of the canvas width, which is past the edge and not clamped.
            EXPECT_NEAR(at.x, (c.viewport.x - 0.5f) * m.canvasRect().width, 1.0f) << c.name;
            EXPECT_EQ(p->UI->transform()->localScale(), Vector3(1, 1, 1)) << c.name;
        } else {
            // The element is hidden by a scale of zero and not by deactivating it, so a point that
            // comes back must get its scale of one again.
            EXPECT_EQ(p->UI->transform()->localScale(), Vector3(0, 0, 0)) << c.name << ": out of sight";
        }
    }
    // Behind the camera.
    WorldAnchoredUiPoint* behind = m.point({0, 0, -10});
    // Projecting a point behind the camera can mirror it into the view, so being inside the
    // rectangle alone would not be enough to call it visible.
    EXPECT_FALSE(behind->isOnScreen());
    EXPECT_TRUE(std::isfinite(behind->UI->anchoredPosition3D().x));

    // Clamped: far off to the left, it sticks to the canvas's left edge (pivot in the middle).
    WorldAnchoredUiPoint* left = m.point(m.camera->viewportToWorldPoint({-3.0f, 0.5f, 10}), "Map", true);
    // With clamping the point counts as on screen however far off it is. Its centre stops half the
    // element's width, 20, inside the left edge, so the whole element stays visible.
    EXPECT_TRUE(left->isOnScreen());
    EXPECT_NEAR(left->UI->anchoredPosition3D().x, 20.0f - m.canvasRect().width / 2.0f, 1e-3f);

    // Every element went under the group, and the group orders only those on screen.
    EXPECT_EQ(m.group->registered().size(), 5u);
    m.group->orderAxis = {1, 0, 0};
    m.group->orderPoints();
}

TEST(WorldAnchoredUiPointTest, APointWithoutItsGroupIsNeverPlaced) {
    PointsWorld m;
    WorldAnchoredUiPoint* p = m.point({0, 0, 10}, "Elsewhere");
    EXPECT_FALSE(p->placed());
    // An unknown group is reported in the log and the element keeps its position, so a misspelt
    // group name shows up as an element that never moves.
    EXPECT_TRUE(m.w.logContains("UI Points Group Elsewhere not initialized"));
    EXPECT_FALSE(p->isOnScreen());
    EXPECT_EQ(p->UI->anchoredPosition3D(), Vector3(0, 0, 0)) << "left where it was";

    // Two groups of one name: the first keeps it, and destroying the second does not take it away.
    engine::GameObject* second = m.w.create("Second");
    second->setActive(false);
    second->addComponent<UIPointsGroup>()->group = "Map";
    second->setActive(true);
    EXPECT_EQ(UIPointsGroup::find("Map"), m.group);
    // Destroyed at once and not at the end of the frame, so the lookup below already sees the
    // result. Removal has to check who holds the name, or the first group would be lost here.
    engine::destroyImmediate(second);
    EXPECT_EQ(UIPointsGroup::find("Map"), m.group);
}

TEST(WorldAnchoredUiPointTest, TheLineOfSightRunsFromTheCameraToThePoint) {
    PointsWorld m;
    const int clickable = engine::LayerMask::nameToLayer("Clickable");
    // A wall 4 by 4 and 0.5 thick on the clickable layer, centred on the given place; at a depth
    // of 5 it fills 4.75 to 5.25 and crosses the line from 0 to 10.
    auto wall = [&](Vector3 at) {
        engine::GameObject* g = m.w.create("Wall");
        g->setLayer(clickable);
        g->transform()->setPosition(at);
        g->addComponent<engine::BoxCollider>()->setSize({4, 4, 0.5f});
        return g;
    };
    const int mask = engine::LayerMask::getMask({"Clickable"});
    engine::GameObject* before = wall({0, 0, 5});
    m.w.step();
    EXPECT_TRUE(WorldAnchoredUiPoint::occluded({0, 0, 0}, {0, 0, 10}, 0.5f, mask)) << "a wall between";
    // Gone at once, so that the wall behind the camera is the only one left for the next check.
    engine::destroyImmediate(before);
    wall({0, 0, -5});
    m.w.step();
    EXPECT_FALSE(WorldAnchoredUiPoint::occluded({0, 0, 0}, {0, 0, 10}, 0.5f, mask)) << "a wall behind the camera";
    EXPECT_FALSE(WorldAnchoredUiPoint::occluded({0, 0, 0}, {0, 0, 10.2f}, 0.5f, {})) << "other layers do not hide it";

    WorldAnchoredUiPoint* p = m.point({0, 0, 10});
    p->raycastTolerance = 0.5f;
    wall({0, 0, 5});
    m.w.step(2);
    // The same test made by the component itself as its frames run: -1 is the state while
    // something stands between the camera and the point.
    EXPECT_EQ(p->showState(), -1);
}

TEST(RoutePreviewTest, OneLegGivesTwoNumberedStopsAndASecondSearchWaits) {
    test::TestWorld w;
    engine::GameObject* g = w.create("RoutePreview");
    // Inactive until the line and the stop that serve as patterns are assigned, so the preview
    // does not come alive without them. Both patterns are inactive themselves and are not counted
    // among the markers and lines.
    g->setActive(false);
    auto* preview = g->addComponent<RoutePreview>();
    engine::GameObject* leg = engine::GameObject::create("Leg", g->transform());
    leg->addComponent<engine::LineRenderer>();
    leg->setActive(false);
    preview->previewLinesBase = leg->getComponent<engine::LineRenderer>();
    engine::GameObject* stop = engine::GameObject::create("Stop", g->transform());
    preview->basePoint = stop->addComponent<RouteStopItem>();
    stop->setActive(false);
    g->setActive(true);
    w.step();

    // No GPS graph here: the search never starts and the preview stays busy, so a second is ignored.
    preview->showRoutePreview({{{0, 0, 0}}, {{100, 0, 0}}});
    EXPECT_TRUE(preview->busy());
    preview->showRoutePreview({{{0, 0, 0}}, {{50, 0, 0}}, {{90, 0, 0}}});
    EXPECT_TRUE(preview->stopMarkers().empty());

    // Hands the found legs over directly, in place of a search result, which also ends the busy
    // state.
    preview->applyLegs({{{0, 0, 0}, {40, 0, 0}, {100, 0, 30}}});
    // One leg has a stop at its start and one at its end. The middle point (40, 0, 0) only bends
    // the line, which therefore has three positions but two stops.
    ASSERT_EQ(preview->stopMarkers().size(), 2u);
    EXPECT_EQ(preview->stopMarkers()[0]->number, 1);
    EXPECT_FALSE(preview->stopMarkers()[0]->last);
    EXPECT_EQ(preview->stopMarkers()[1]->number, 2);
    EXPECT_TRUE(preview->stopMarkers()[1]->last);
    EXPECT_EQ(preview->stopMarkers()[1]->transform()->position(), Vector3(100, 0, 30));
    ASSERT_EQ(preview->previewLines().size(), 1u);
    EXPECT_EQ(preview->previewLines()[0]->positionCount(), 3);
    EXPECT_FALSE(preview->busy());
    EXPECT_TRUE(preview->hasPreview());

    // Two legs: three stops; a leg without a route adds none.
    preview->applyLegs({{{0, 0, 0}, {10, 0, 0}}, {}, {{20, 0, 0}, {30, 0, 0}}});
    // One start plus one stop for each leg with a route: 1 + 2 = 3, numbered without a gap for the
    // empty leg. The two markers from before are replaced, or there would be five.
    ASSERT_EQ(preview->stopMarkers().size(), 3u);
    EXPECT_EQ(preview->stopMarkers()[2]->number, 3);
    EXPECT_TRUE(preview->stopMarkers()[2]->last);
    preview->clearPreview();
    EXPECT_FALSE(preview->hasPreview());
    // Clearing removes what is drawn but leaves the setting to show routes as it was.
    EXPECT_TRUE(preview->showRoute());
}

// The rows and the details of a contract, with the pricing of boards.
class ContractPanelsTest : public ::testing::Test {
protected:
    // The fake career host goes in first and is kept, so tests can set the clock. The frame at the
    // end lets the pricing and the money registry come alive before a panel asks them.
    void SetUp() override {
        careerUi = &test::installHost<CareerHost, test::FakeCareerHost>();
        engine::GameObject* economy = w.create("Economy");
        pricing = economy->addComponent<ContractPricing>();
        LoadTypeInfo board;
        board.type = LoadType::Board;
        board.showName = "load_board";
        board.bulkWeight = 1000;
        // Ten boards make one travel, the border that the row test works around.
        board.oneTravelWeight = 10;
        board.oneTravelBulk = 10;
        pricing->infos = {board};
        money = economy->addComponent<MoneyRegistry>();
        money->moneys = {{MoneyType::Money, "Money", "", 10000}};
        canvas = engine::UIFactory::createCanvas("Canvas");
        w.step();
    }
    engine::Text* text(const char* name) { return engine::UIFactory::createText(canvas->transform(), name, ""); }
    // A contract running from 10 to 30, a span of 20; the tests derive the remaining and the extra
    // time from these two numbers.
    std::shared_ptr<Contract> boards(float amount) {
        auto c = std::make_shared<Contract>();
        c->uid = "B";
        c->load = LoadType::Board;
        c->totalAmount = amount;
        c->price = 1234;
        c->xp = 50;
        c->fine = 100;
        c->distance = 12.345f;
        c->startTime = 10;
        c->expiresTime = 30;
        return c;
    }
    test::TestWorld w;
    test::FakeCareerHost* careerUi = nullptr;
    ContractPricing* pricing = nullptr;
    MoneyRegistry* money = nullptr;
    engine::Canvas* canvas = nullptr;
};

TEST_F(ContractPanelsTest, ARowShowsMoreThanOneTravelInItsColour) {
    auto* item = w.create("Row")->addComponent<ContractListItem>();
    item->valueText = text("Value");
    item->loadTypeText = text("Load");
    item->distanceText = text("Distance");
    struct Case {
        float amount;
        bool more;
    };
    // One row is used for all three amounts, with the large one in the middle: 15 boards need two
    // travels and colour the text, and 5 must set the normal colour back.
    for (Case c : {Case{10.0f, false}, Case{15.0f, true}, Case{5.0f, false}}) {
        item->setContract(boards(c.amount));
        ASSERT_EQ(pricing->travelCount(LoadType::Board, c.amount) > 1, c.more) << c.amount;
        EXPECT_EQ(item->loadTypeText->color() == item->moreTravelsColor, c.more) << c.amount;
        EXPECT_EQ(item->loadTypeText->text(), Localization::translate("load_board") + "(" + pricing->amountLabel(LoadType::Board, c.amount) + ")");
    }
    EXPECT_EQ(item->valueText->text(), MoneyRegistry::formatMoney(1234, false));
    // The distance of 12.345 is shown with one decimal.
    EXPECT_EQ(item->distanceText->text(), "12.3");
}

TEST_F(ContractPanelsTest, TheDetailsTellValueTimeAndFine) {
    auto* d = w.create("Details")->addComponent<ContractDetailsView>();
    d->nameText = text("Name");
    d->valueText = text("Value");
    d->xpText = text("Xp");
    d->weightText = text("Weight");
    d->deliveredText = text("Delivered");
    d->expiresText = text("Expires");
    d->fineText = text("Fine");
    d->moreTimeText = text("MoreTime");
    // Set before the contract, because the texts are filled in when it is assigned and do not
    // follow the clock on their own.
    careerUi->time = 14.5;
    auto c = boards(10.0f);
    c->delivered = 4.0f;
    d->setContract(c);
    const std::string boardsName = Localization::translate("load_board");
    EXPECT_EQ(d->nameText->text(), Localization::translate("contract"));
    EXPECT_EQ(d->valueText->text(), MoneyRegistry::formatMoney(1234, true));
    EXPECT_EQ(d->xpText->text(), "50xp");
    EXPECT_EQ(d->weightText->text(), pricing->amountLabel(LoadType::Board, 10.0f) + " (" + boardsName + ")");
    EXPECT_EQ(d->deliveredText->text(), pricing->amountLabel(LoadType::Board, 4.0f) + "/" +
                                            pricing->amountLabel(LoadType::Board, 10.0f) + " (" + boardsName + ")");
    EXPECT_EQ(d->expiresText->text(), "15 h") << "floor(30 - 14.5)";
    // The whole span from 10 to 30 and not the 15.5 that are left, matching what the video for
    // more time adds.
    EXPECT_EQ(d->moreTimeText->text(), "+20 h");
    // The fine comes from the contract's own calculation and not from its plain field, so the text
    // agrees with what that calculation gives.
    EXPECT_EQ(d->fineText->text(), Localization::translate("fine") + ": -" + MoneyRegistry::formatMoney(static_cast<float>(c->fineDue()), true));
    // One past the end at 30; the text changes only through the refresh.
    careerUi->time = 31.0;
    d->refresh();
    EXPECT_EQ(d->expiresText->text(), Localization::translate("expired"));
}

// Accepting and the rewarded videos of the details, with the contract manager and the adverts.
class DetailsActionsTest : public test::AdsFixture {
protected:
    // The base fixture comes first, since it provides the world and the managers used here. The
    // buttons can be bare objects, as the tests look only at whether they are active.
    void SetUp() override {
        AdsFixture::SetUp();
        engine::GameObject* g = world.create("Details");
        details = g->addComponent<ContractDetailsView>();
        details->moreTimeButton = world.create("MoreTime");
        details->acceptButton = world.create("Accept");
        details->acceptVideoButton = world.create("AcceptVideo");
        world.step();
        loadVideo();
    }
    ContractDetailsView* details = nullptr;
};

TEST_F(DetailsActionsTest, AcceptingIsRefusedWhileTheActiveContractHasItsOwnVehicle) {
    cargo->owned = {CargoHost::SetInfo{0, "DepotTrailer", "Depot trailer", true, {LoadType::Gravel}, 30, 30, "", ""}};
    auto running = gravelContract();
    // Ties the contract to the owned set with index 0, which is what makes it count as having its
    // own vehicle.
    running->vehicleIndex = 0;
    manager->addContract(running);
    ASSERT_EQ(manager->actual, running);
    ASSERT_TRUE(running->hasVehicle());
    auto other = gravelContract({"SiteC", "Dock1"}, {"SiteD", "Dock1"});
    details->setContract(other);
    details->accept();
    EXPECT_EQ(ui->toasts, std::vector<std::string>{Localization::translate("tc_contract_running")});
    EXPECT_FALSE(other->accepted);
    // A refusal leaves no trace apart from the one toast: the other contract is not marked as
    // accepted and is not in the list.
    EXPECT_EQ(manager->contracts->size(), 1u);
}

TEST_F(DetailsActionsTest, MoreTimeDoublesTheSpanOnceAndTheVideoAcceptShowsOnlyBelowTheLevel) {
    ASSERT_TRUE(ads->isRewardedVideoReady());
    auto c = gravelContract();
    c->startTime = 10;
    c->expiresTime = 30;
    manager->addContract(c);
    ui->time = 25;
    details->setContract(c);
    EXPECT_TRUE(details->moreTimeButton->activeSelf());
    details->watchVideoMoreTime();
    watch();
    // 10 + 2 * (30 - 10) = 50. Adding the span to the present time of 25 would give 45.
    EXPECT_FLOAT_EQ(c->expiresTime, 50.0f) << "the span from the start doubles, whatever the time";
    EXPECT_TRUE(c->moreTimeUsed);
    EXPECT_FALSE(details->moreTimeButton->activeSelf()) << "once only";

    // An offer above the player's level: the video accept instead of the plain one; at the level, the plain one.
    loadVideo();
    // Asserted again, so that a missing advert cannot be the reason for what the video button does
    // below.
    ASSERT_TRUE(ads->isRewardedVideoReady());
    cargo->owned = {CargoHost::SetInfo{0, "Tipper", "Tipper", true, {LoadType::Gravel}, 30, 30, "", ""}};
    cargo->live = {0};
    auto high = gravelContract();
    high->requiredLevel = 5;
    details->setContract(high);
    EXPECT_TRUE(details->acceptVideoButton->activeSelf());
    EXPECT_FALSE(details->acceptButton->activeSelf());
    high->requiredLevel = 0;
    // The level was changed on the contract itself, which the panel does not notice until it is
    // refreshed.
    details->refresh();
    EXPECT_FALSE(details->acceptVideoButton->activeSelf());
    EXPECT_TRUE(details->acceptButton->activeSelf());
    // No suitable vehicle at all: never the video accept.
    high->requiredLevel = 5;
    // The only vehicle owned carries gravel, so cement has none. The level is above the player's
    // again, which leaves the missing vehicle as the reason why the video button is hidden.
    high->load = LoadType::Cement;
    details->refresh();
    ASSERT_EQ(high->vehicleAvailability(), 2);
    EXPECT_FALSE(details->acceptVideoButton->activeSelf());
}

}  // namespace
