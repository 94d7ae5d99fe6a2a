// The workshop as the player meets it in the real game: the shown combination fills a fair part of
// the view, the point buttons stand beside it (not over it, not over each other, not off screen,
// not on their own points), each names its unit, and a press on one still selects its point.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/text/Localization.h"
#include "engine/core/GameObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/Text.h"
#include "tests/app/GameFixture.h"
#include "ui/ScreenTransition.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/ModShopSession.h"
#include "ui/workshop/PointActionButton.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/trailer/TrailerUnit.h"
#include "vehicles/workshop/ModPoint.h"

using engine::Rect;
using engine::Vector2;
using engine::Vector3;

namespace {

// With no transition object there is nothing to wait for, so that counts as done and a caller
// polling this does not run into its time limit.
bool transitionDone() { return !ScreenTransition::instance || !ScreenTransition::instance->isRunning(); }

bool overlap(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
// Edges count as inside here, unlike in overlap(), so a point exactly on a button's border is
// already reported as covered.
bool inside(const Rect& r, Vector2 p) { return p.x >= r.xMin() && p.x <= r.xMax() && p.y >= r.yMin() && p.y <= r.yMax(); }

// What the shown units draw, projected by the main camera (every corner of every mesh's bounds).
Rect vehicleOnScreen(const VehicleSet& set) {
    const engine::Camera* cam = engine::Camera::main();
    // The range starts inside out, so the first projected corner replaces both ends on each axis.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (int i = 0; i < set.partCount(); ++i)
        if (VehicleUnit* u = set.part(i))
            for (engine::MeshRenderer* r : u->gameObject()->getComponentsInChildren<engine::MeshRenderer>(false)) {
                if (!r->enabled()) continue;
                const engine::Bounds b = r->bounds();
                for (int c = 0; c < 8; ++c) {
                    // The three low bits of c choose max or min for x, y and z: c = 5 (binary 101)
                    // gives max x, min y, max z, and 0 to 7 covers all eight corners.
                    Vector3 p{c & 1 ? b.max().x : b.min().x, c & 2 ? b.max().y : b.min().y, c & 4 ? b.max().z : b.min().z};
                    Vector3 s = cam->worldToScreenPoint(p);
                    x0 = std::min(x0, s.x), x1 = std::max(x1, s.x), y0 = std::min(y0, s.y), y1 = std::max(y1, s.y);
                }
            }
    return Rect::minMaxRect(x0, y0, x1, y1);
}

struct Shown {
    PointActionButton* button;
    Rect rect;
};
// Buttons hidden by an inactive parent are left out too, so an empty result means that none is on
// view. The rectangles are a snapshot and must be taken again after a resolution change.
std::vector<Shown> shownButtons() {
    std::vector<Shown> out;
    for (PointActionButton* b : engine::findObjectsOfType<PointActionButton>())
        if (b->button && b->button->gameObject()->activeInHierarchy())
            out.push_back({b, engine::RectTransformUtility::screenRect(b->button->gameObject()->getComponent<engine::RectTransform>(), nullptr)});
    return out;
}

// Brings the game into the workshop for a test. If either wait runs out, the constructor returns
// early and `set` stays null, so each test asserts `ws.set` before it uses anything else.
struct Workshop {
    test::Game g;
    VehicleSet* set = nullptr;
    Workshop() {
        if (!g.waitFor([&] { return g.playing(); })) return;
        g.w().stepSeconds(1.0);
        auto areas = engine::findObjectsOfType<VehicleServiceArea>();
        ModShopSession::getOrCreate()->enter(areas.empty() ? nullptr : areas.front());
        // The session being active is not enough: the menu must exist and the screen transition
        // must be over before buttons and camera are measured.
        if (!g.waitFor([] { return ModShopSession::instance->active && ModMenu::instance && transitionDone(); }, 60.0)) return;
        g.w().stepSeconds(0.5);
        set = ModShopSession::instance->getCurrentSet();
    }
};

}  // namespace

TEST(WorkshopGameTest, TheCombinationFillsTheViewAndItsButtonsStandBesideItNamingTheirUnits) {
    Workshop ws;
    ASSERT_TRUE(ws.set) << "the workshop shows the starter rig";
    ASSERT_EQ(ws.set->partCount(), 2) << "a tractor and its semitrailer";
    const std::string tractor = Localization::translate("unit_tractor"), trailer = Localization::translate("unit_trailer");
    // A key that comes back unchanged is taken as untranslated. Without this check the caption
    // comparisons below could pass on raw keys.
    ASSERT_NE(tractor, "unit_tractor") << "the unit names are in the language file";
    ASSERT_NE(trailer, "unit_trailer");

    struct Size {
        int width, height;
    };
    // The sizes cover two aspect ratios, 16:9 (1280 x 720 and 1920 x 1080) and 4:3 (800 x 600),
    // since a layout can fit one and spill out of the other.
    for (Size size : {Size{1280, 720}, Size{800, 600}, Size{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(size.width) + " x " + std::to_string(size.height));
        engine::Screen::setResolution(size.width, size.height, false);
        // A few frames let the camera and the button layout take up the new size before anything
        // is projected.
        ws.g.w().step(3);
        const Rect screen(0, 0, float(size.width), float(size.height));
        const Rect vehicle = vehicleOnScreen(*ws.set);
        // At 1280 x 720 this asks for at least 384 pixels across and, below, 216 up.
        EXPECT_GE(vehicle.width, 0.3f * screen.width) << "the combination spans a fair part of the view across";
        EXPECT_GE(vehicle.height, 0.3f * screen.height) << "and up";
        EXPECT_TRUE(vehicle.xMin() >= 0 && vehicle.xMax() <= screen.width && vehicle.yMin() >= 0 && vehicle.yMax() <= screen.height)
            << "all of it in view: " << vehicle.xMin() << ".." << vehicle.xMax() << " x " << vehicle.yMin() << ".." << vehicle.yMax();

        const std::vector<Shown> shown = shownButtons();
        EXPECT_EQ(shown.size(), ModShopSession::instance->mods.size()) << "every point offers its button";
        const Vector2 centre = vehicle.center();
        for (size_t i = 0; i < shown.size(); ++i) {
            const Shown& s = shown[i];
            const std::string name = s.button->button->gameObject()->getComponentInChildren<engine::Text>()->text();
            SCOPED_TRACE(name);
            EXPECT_TRUE(s.rect.xMin() >= 0 && s.rect.xMax() <= screen.width && s.rect.yMin() >= 0 && s.rect.yMax() <= screen.height)
                << "on screen";
            EXPECT_FALSE(inside(s.rect, centre)) << "the vehicle's middle stays clear";
            const Vector3 anchor = engine::Camera::main()->worldToScreenPoint(s.button->point->transform()->position());
            EXPECT_FALSE(inside(s.rect, {anchor.x, anchor.y})) << "its own point stays clear";
            // Starting at i + 1 checks each pair once and never a button against itself.
            for (size_t j = i + 1; j < shown.size(); ++j) EXPECT_FALSE(overlap(s.rect, shown[j].rect)) << "button " << i << " and " << j;
            // A point under a TrailerUnit belongs to the trailer and any other to the tractor,
            // which is enough because the set was asserted to have exactly two parts.
            const bool onTrailer = s.button->point->getComponentInParent<TrailerUnit>(true) != nullptr;
            ASSERT_TRUE(s.button->caption);
            EXPECT_EQ(s.button->caption->text(), onTrailer ? trailer : tractor) << "the button names its unit";
        }
    }
    engine::Screen::setResolution(1280, 720, false);
}

TEST(WorkshopGameTest, PressingAPointButtonSelectsItsPointAndBackReturnsToTheButtons) {
    Workshop ws;
    ASSERT_TRUE(ws.set);
    ModMenu* menu = ModMenu::instance;
    std::vector<Shown> shown = shownButtons();
    ASSERT_FALSE(shown.empty());
    // A point that moves the camera when chosen.
    auto it = std::find_if(shown.begin(), shown.end(), [](const Shown& s) { return s.button->point && s.button->point->view; });
    ASSERT_NE(it, shown.end());
    ModPoint* point = it->button->point.get();
    // Taken before the press, as the baseline for how far the camera has travelled.
    const Vector3 before = engine::Camera::main()->transform()->position();

    // The button's own press, as its click hands it on.
    it->button->button->onClick.invoke();
    ws.g.w().stepSeconds(2.0);
    EXPECT_EQ(menu->selectedPoint.get(), point) << "the press chose the button's own point";
    EXPECT_TRUE(menu->modView->activeInHierarchy()) << "its sections show";
    EXPECT_GT(menu->sectionsView->transform()->childCount(), 0);
    EXPECT_TRUE(shownButtons().empty()) << "the point buttons step aside while a point is chosen";
    // The camera looks from the buttons' offset.
    const Vector3 offset = it->button->buttons ? it->button->buttons->viewOffset : point->viewOffset;
    // The offset runs along the point's own axes, not the world's: (0, 1, 3) means 1 up and 3
    // forward as the point is turned.
    const Vector3 wanted = point->transform()->position() + point->transform()->right() * offset.x +
                           point->transform()->up() * offset.y + point->transform()->forward() * offset.z;
    const Vector3 now = engine::Camera::main()->transform()->position();
    // The camera need not arrive exactly, only cover more than half the way: from 8 units off it
    // must end less than 4 away.
    EXPECT_LT((now - wanted).magnitude(), (before - wanted).magnitude() * 0.5f) << "the camera went to look at the point";

    ASSERT_TRUE(menu->deselectButton);
    menu->deselectButton->onClick.invoke();
    ws.g.w().stepSeconds(1.0);
    EXPECT_EQ(menu->selectedPoint.get(), nullptr);
    EXPECT_TRUE(menu->modPoints->activeInHierarchy());
    // Compared with the count from before the press, so a button that failed to return would show.
    EXPECT_EQ(shownButtons().size(), shown.size()) << "back: the buttons again";
}
