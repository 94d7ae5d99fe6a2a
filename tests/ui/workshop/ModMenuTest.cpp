/*
 * Runs the workshop's modification menu against small points built in code, covering the colour
 * palette and wheel, section panels, copy and paste, the bill, on-screen point buttons, paint and
 * decals. Tests reach the menu both by simulated input on named paths and by direct calls, then
 * compare what the widgets show with the state of the mods behind them. Colours travel through a
 * callback stored in the menu, while prices are gathered from a point's mods as bill lines. Layout
 * and deferred work need world steps, so the order of building, stepping and clicking matters
 * throughout.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/workshop/WorkshopUiTestSupport.h"
#include "career/MoneyRegistry.h"
#include "career/PriceLabel.h"
#include "engine/core/Layers.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Screen.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "ui/workshop/DecalEditorPanel.h"
#include "ui/workshop/DecalItem.h"
#include "ui/workshop/PointActionButton.h"
#include "ui/workshop/SkinModPanel.h"
#include "vehicles/workshop/PaintSection.h"
#include "vehicles/workshop/VehiclePaintSlots.h"
#include "vehicles/workshop/DecalMod.h"
#include "vehicles/workshop/PlacedDecal.h"
#include "engine/ui/Text.h"
#include "ui/workshop/BillView.h"
#include "ui/workshop/StatRow.h"
#include "ui/workshop/ColorPicker.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/ModOptionList.h"
#include "ui/workshop/SuspensionHeightPanel.h"
#include "ui/workshop/WorkshopSectionButton.h"
#include "vehicles/workshop/HeightMod.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/ModPriceLine.h"
#include "vehicles/workshop/OptionGroupMod.h"
#include "vehicles/workshop/WorkshopHost.h"
#include "core/runtime/HostRegistry.h"
#include "ui/workshop/ModShopSession.h"

using namespace engine;
using workshop_test::expectColor;

namespace {

constexpr const char* kMenu = "WorkshopMenu/ModMenu";

class ModMenuTest : public test::ScreenTest {
protected:
    // ensureMenu supplies the menu that all tests here drive; the step lets it start before a test
    // touches it.
    void SetUp() override {
        menu = ModMenu::ensureMenu();
        ASSERT_NE(menu, nullptr);
        world.step();
    }

    // A point with a rim group of three options (100, 200, 300) and a height mod.
    ModPoint* makePoint(ModPointType type = ModPointType::None, Vector3 at = {}) {
        GameObject* p = world.create("Point");
        // The point stays inactive while its components and options are added, so it is activated
        // with its type, ranges and options already in place. Activating it earlier would let
        // components start on half-filled data.
        p->setActive(false);
        p->transform()->setPosition(at);
        auto* point = p->addComponent<ModPoint>();
        point->type = type;
        point->showName = "wheels";
        // Both rims and height are overwritten by each call. A test that builds two points has to
        // save the first pair before it makes the second.
        rims = p->addComponent<OptionGroupMod>();
        rims->id = "rims";
        height = p->addComponent<HeightMod>();
        height->id = "height";
        // The range contains the starting height of 1.0, so an untouched point begins with a legal
        // height and an empty bill.
        height->heightRange = {0.8f, 1.4f};
        for (int i = 0; i < 3; ++i) {
            GameObject* o = GameObject::create("Rim" + std::to_string(i), p->transform());
            auto* opt = o->addComponent<ModOption>();
            opt->i = i;
            // Prices follow the index, so a bill line identifies its option: i = 2 costs 100 * 3 =
            // 300.
            opt->value = 100 * (i + 1);
        }
        p->setActive(true);
        world.step();
        return point;
    }
    // Collects the lines anew on each call, so a result reflects the mods as they are at that
    // moment and earlier results do not update.
    std::vector<ModPriceLine> bill(ModPoint* point) const {
        std::vector<ModPriceLine> lines;
        point->addPriceLines(lines);
        return lines;
    }
    // Maps fractions of the wheel's colour plane to screen coordinates, from corner 0 towards
    // corner 2. Values outside 0..1 would fall off the plane.
    Vector2 planePoint(float u, float v) const {
        Vector3 c[4];
        menu->colorUI->colorPicker->rectTransform()->getWorldCorners(c);
        return {c[0].x + (c[2].x - c[0].x) * u, c[0].y + (c[2].y - c[0].y) * v};
    }
    static std::string path(const std::string& rest) { return std::string(kMenu) + "/" + rest; }

    ModMenu* menu = nullptr;
    OptionGroupMod* rims = nullptr;
    HeightMod* height = nullptr;
};

TEST_F(ModMenuTest, WheelStartsOnTheCallersColourAndCancelRestoresIt) {
    const Color red{0.8f, 0.1f, 0.1f, 1.0f};
    std::vector<Color> received;
    // Keeps the whole sequence of colours rather than the last one, because the wheel reports
    // while it moves and the number of calls is checked as well.
    menu->openColorPalette(red, [&](Color c) { received.push_back(c); });
    world.step();
    ASSERT_TRUE(shown(path("ColorPalette")));
    ASSERT_TRUE(ui.click(path("ColorPalette/Panel/Custom")));
    ASSERT_TRUE(shown(path("ColorWheel")));
    EXPECT_FALSE(shown(path("ColorPalette")));
    // The starting colour has to survive the change from palette to wheel, which was opened by a
    // click and not given a colour itself.
    expectColor(menu->colorUI->getColor(), red);

    // The vehicle previews what the wheel shows while it moves.
    ui.drag(planePoint(0.1f, 0.1f), planePoint(2.0f / 3.0f, 1.0f), 4);
    world.step();
    ASSERT_FALSE(received.empty());
    // The drag sets hue 2/3 and saturation 1 but keeps the brightness of the starting red, whose
    // largest channel is 0.8. Full blue is therefore scaled to 0.8 instead of reaching 1.
    expectColor(received.back(), {0.0f, 0.0f, 0.8f, 1.0f});

    // Cancel hands back the colour the caller had, not black.
    ASSERT_TRUE(ui.click(path("ColorWheel/Panel/Cancel")));
    expectColor(received.back(), red);
    EXPECT_FALSE(shown(path("ColorWheel")));
    // The stored callback must be emptied as the wheel closes; otherwise later colour changes
    // would still reach a caller that has finished.
    EXPECT_FALSE(menu->colorCallback);
    size_t calls = received.size();
    ui.drag(planePoint(0.1f, 0.1f), planePoint(0.5f, 0.5f), 4);
    EXPECT_EQ(received.size(), calls);  // the wheel is gone and so is the caller
}

TEST_F(ModMenuTest, WheelSelectHandsThePickedColourOnce) {
    std::vector<Color> received;
    menu->openColorPalette(Color::white(), [&](Color c) { received.push_back(c); });
    // The wheel takes its callback from the preceding openColorPalette call, so the two calls have
    // to come in this order.
    menu->openColorWheel();
    world.step();
    ui.drag(planePoint(0.9f, 0.1f), planePoint(1.0f / 3.0f, 1.0f), 4);
    world.step();
    // Drops the previews sent during the drag, so the count below covers the select alone.
    received.clear();
    ASSERT_TRUE(ui.click(path("ColorWheel/Panel/Select")));
    ASSERT_EQ(received.size(), 1u);
    expectColor(received[0], {0.0f, 1.0f, 0.0f, 1.0f});
    EXPECT_FALSE(menu->colorCallback);
    // A cancel after the select hands nothing more.
    menu->cancelColor();
    EXPECT_EQ(received.size(), 1u);
}

TEST_F(ModMenuTest, PaletteSwatchPicksAndCloseDropsTheCallback) {
    std::optional<Color> picked;
    menu->openColorPalette(Color::white(), [&](Color c) { picked = c; });
    world.step();
    GameObject* swatch = test::UiDriver::find(path("ColorPalette/Panel/Swatches/Swatch3"));
    ASSERT_NE(swatch, nullptr);
    // The expected colour is read from the swatch itself, so the test does not depend on the
    // palette's contents. It is read before the click closes the palette.
    Color swatchColor = swatch->getComponent<Image>()->color();
    ASSERT_TRUE(ui.click(path("ColorPalette/Panel/Swatches/Swatch3")));
    ASSERT_TRUE(picked.has_value());
    expectColor(*picked, swatchColor);
    EXPECT_FALSE(shown(path("ColorPalette")));

    picked.reset();
    menu->openColorPalette(Color::white(), [&](Color c) { picked = c; });
    world.step();
    ASSERT_TRUE(ui.click(path("ColorPalette/Panel/Close")));
    EXPECT_FALSE(shown(path("ColorPalette")));
    // Calls the pick directly, since the closed palette can no longer be clicked; the old callback
    // must not receive this colour.
    menu->pickColor(Color::black());
    EXPECT_FALSE(picked.has_value());
}

TEST_F(ModMenuTest, SelectingAPointBuildsItsSectionsAndOpensTheFirstPanel) {
    ModPoint* point = makePoint();
    // Pressing the point's world button reaches the menu.
    point->select(nullptr);
    world.step();
    EXPECT_EQ(menu->selectedPoint.get(), point);
    EXPECT_TRUE(shown(path("ModView")));
    EXPECT_FALSE(shown(path("ModPoints")));
    std::vector<WorkshopSectionButton*> sections = menu->sectionsView->getComponentsInChildren<WorkshopSectionButton>();
    ASSERT_EQ(sections.size(), 2u);
    // Section numbers follow the order in which makePoint adds the mods, so the rim group is 0 and
    // the height is 1.
    EXPECT_EQ(sections[0]->section(), 0);
    EXPECT_EQ(sections[1]->section(), 1);

    // Section 0 is the rim group: one tile per option, the saved one ticked.
    ASSERT_TRUE(shown(path("ModView/ObjectSetPanel")));
    auto* list = dynamic_cast<ModOptionList*>(menu->objectSetUI.get());
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->tiles.size(), 3u);
    // No option has been chosen yet, so the tick falls on the first one and the others offer a
    // price instead.
    EXPECT_TRUE(list->tiles[0]->check->activeSelf());
    EXPECT_FALSE(list->tiles[1]->check->activeSelf());
    EXPECT_TRUE(list->tiles[1]->moneyView->activeSelf());

    // Pressing the third tile fits that rim and puts it on the bill.
    ui.clickAt(test::UiDriver::screenCentre(list->tiles[2]->gameObject()));
    EXPECT_EQ(rims->actual.get(), list->tiles[2]->obj.get());
    // One line, not two: the height still has its starting value and an unchanged mod adds nothing
    // to the bill.
    ASSERT_EQ(bill(point).size(), 1u);
    EXPECT_EQ(bill(point)[0].price, 300);

    // Section 1 is the height: the slider spans the mod's range, moving it changes the height.
    sections[1]->press();
    world.step();
    EXPECT_FALSE(shown(path("ModView/ObjectSetPanel")));
    ASSERT_TRUE(shown(path("ModView/SuspensionPanel")));
    auto* panel = dynamic_cast<SuspensionHeightPanel*>(menu->suspensionUI.get());
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->heightSlider->minValue(), 0.8f);
    EXPECT_FLOAT_EQ(panel->heightSlider->maxValue(), 1.4f);
    EXPECT_FLOAT_EQ(panel->heightSlider->value(), 1.0f);
    panel->heightSlider->setValue(1.25f);
    // Checked with no world step in between, so the slider's change has to reach the mod within
    // setValue.
    EXPECT_FLOAT_EQ(height->height, 1.25f);
    // The rim line is still there and the height, now 1.25 instead of 1.0, adds the second.
    EXPECT_EQ(bill(point).size(), 2u);

    // Revert puts every mod of the point back and rebuilds the sections.
    ASSERT_TRUE(ui.click(path("ModView/RevertAll")));
    EXPECT_TRUE(bill(point).empty());
    EXPECT_FLOAT_EQ(height->height, 1.0f);
    // Looks the buttons up again, because the pointers in sections belong to the set that the
    // revert replaced.
    EXPECT_EQ(menu->sectionsView->getComponentsInChildren<WorkshopSectionButton>().size(), 2u);

    // Back deselects.
    ASSERT_TRUE(ui.click(path("ModView/Back")));
    EXPECT_EQ(menu->selectedPoint.get(), nullptr);
    EXPECT_TRUE(shown(path("ModPoints")));
}

TEST_F(ModMenuTest, CopyAndPasteCarryTheChoiceAndAnEmptyClipboardPastesNothing) {
    ModPoint* a = makePoint();
    // Saved before the next makePoint call, which points rims at the second point's group.
    OptionGroupMod* rimsA = rims;
    ModPoint* b = makePoint();
    OptionGroupMod* rimsB = rims;
    menu->selectPoint(b);
    // With nothing copied, paste has to leave the selected point as it was, which the empty bill
    // shows.
    menu->paste();  // nothing copied yet
    EXPECT_TRUE(bill(b).empty());

    menu->selectPoint(a);
    // Setting actual records the choice and apply puts it into effect; the copy is taken after
    // both.
    rimsA->actual = rimsA->getOptions()[2];
    rimsA->apply();
    menu->copy();
    menu->selectPoint(b);
    menu->paste();
    ASSERT_NE(rimsB->actual.get(), nullptr);
    // Compares the index and not the pointer, because each point has option objects of its own.
    // The paste has to find the matching option in the target group.
    EXPECT_EQ(rimsB->actual->i, 2);
    EXPECT_EQ(bill(b).size(), 1u);
    EXPECT_EQ(menu->selectedPoint.get(), b);
}

TEST_F(ModMenuTest, CheckoutShowsOneRowPerPriceLineAndTheTotal) {
    ModPoint* point = makePoint();
    ModShopSession* session = ModShopSession::getOrCreate();
    // Replaces the session's list outright, so this point is its sole entry when the checkout
    // runs.
    session->mods = {point};
    rims->actual = rims->getOptions()[1];  // 200
    rims->apply();
    height->height = 1.2f;  // 1000
    menu->selectPoint(point);
    ASSERT_TRUE(ui.click(path("Checkout")));
    // Checking out also ends the selection, so the bill does not share the screen with the point's
    // panels.
    EXPECT_EQ(menu->selectedPoint.get(), nullptr);
    ASSERT_TRUE(shown(path("Bill")));
    GameObject* rows = test::UiDriver::find(path("Bill/Panel/Rows"));
    ASSERT_NE(rows, nullptr);
    // Two changed mods give two rows: 200 for the rim and 1000 for the height.
    ASSERT_EQ(rows->transform()->childCount(), 2);
    // Each row is a stat row naming its line and its price with the currency sign, in bill order.
    const std::vector<ModPriceLine> lines = bill(point);
    ASSERT_EQ(lines.size(), 2u);
    for (int i = 0; i < 2; ++i) {
        auto* row = rows->transform()->children()[static_cast<std::size_t>(i)]->gameObject()->getComponent<StatRow>();
        ASSERT_NE(row, nullptr);
        ASSERT_TRUE(row->nameText && row->valueText);
        const ModPriceLine& line = lines[static_cast<std::size_t>(i)];
        EXPECT_FALSE(line.getLabel().empty());
        EXPECT_EQ(row->nameText->text(), line.getLabel());
        EXPECT_EQ(row->valueText->text(), MoneyRegistry::formatMoney(float(line.price), true));
        // Guards against both fields referring to the same text widget, in which case the later
        // write would overwrite the earlier one.
        EXPECT_NE(row->nameText.get(), row->valueText.get());
    }
    // From here on this name hides the fixture's bill method, so a bill(point) call below would
    // not compile. The price lines are read before it for that reason.
    auto* bill = menu->checkoutUI.get();
    EXPECT_EQ(bill->total(), 1200);
    EXPECT_EQ(bill->valueText->text(), MoneyRegistry::formatMoney(1200.0f, true));
    // A second bill replaces the rows.
    point->revertAll();
    menu->checkout();
    // The old rows must be gone as soon as checkout returns, as no step runs before the count. The
    // container itself is kept, so the rows pointer remains usable.
    EXPECT_EQ(rows->transform()->childCount(), 0);
    EXPECT_EQ(bill->total(), 0);
    ASSERT_TRUE(ui.click(path("Bill/Panel/Cancel")));
    EXPECT_FALSE(shown(path("Bill")));
}

TEST_F(ModMenuTest, PointButtonsFollowTheirPointOnScreenAndSelectIt) {
    GameObject* camObject = world.create("Camera");
    camObject->addComponent<Camera>();
    // From z = -10 the camera has the wheel point at z = 0 in front of it, while the other point
    // at z = -20 lies behind.
    camObject->transform()->setPosition({0, 1, -10});
    ModPoint* point = makePoint(ModPointType::Wheel, {0, 1, 0});
    GameObject* behind = world.create("Behind");
    behind->setActive(false);
    auto* hidden = behind->addComponent<ModPoint>();
    hidden->type = ModPointType::Body;
    // Gives the hidden point a mod as well, so being behind the camera is what sets it apart and
    // not being empty.
    behind->addComponent<HeightMod>();
    behind->transform()->setPosition({0, 1, -20});
    behind->setActive(true);
    world.step(2);

    // Goes from the point to its ModPointButtons and on to the button object made for it,
    // returning null if either link is missing.
    auto buttonOf = [](ModPoint* p) -> PointActionButton* {
        auto* b = p->getComponentInChildren<ModPointButtons>(true);
        GameObject* made = b ? b->button.get() : nullptr;
        return made ? made->getComponent<PointActionButton>() : nullptr;
    };
    PointActionButton* wheel = buttonOf(point);
    ASSERT_NE(wheel, nullptr);
    EXPECT_EQ(wheel->point.get(), point);
    // A point out of view still has its button object; what is switched off for it is the visible
    // button inside, checked further down.
    ASSERT_NE(buttonOf(hidden), nullptr);
    // Its dot on screen where the point is, the button beside the point (not over it) and joined to
    // it by the leader; nothing for a point behind the camera.
    ASSERT_TRUE(wheel->button->gameObject()->activeSelf());
    ASSERT_NE(wheel->marker.get(), nullptr);
    ASSERT_NE(wheel->leader.get(), nullptr);
    EXPECT_TRUE(wheel->marker->gameObject()->activeSelf());
    Vector3 expected = Camera::main()->worldToScreenPoint(point->transform()->position());
    Vector2 dot = test::UiDriver::screenCentre(wheel->marker->gameObject());
    EXPECT_NEAR(dot.x, expected.x, 1.0f);
    EXPECT_NEAR(dot.y, expected.y, 1.0f);
    Vector2 at = test::UiDriver::screenCentre(wheel->button->gameObject());
    // Half the width turns the button's centre into its left edge. With the point at x = 400 and a
    // button 120 wide centred on 500, the edge is at 440 and the leader should be 40 long. The sum
    // treats sizeDelta as screen pixels.
    const float halfWidth = wheel->button->gameObject()->getComponent<RectTransform>()->sizeDelta().x * 0.5f;
    EXPECT_GT(at.x - halfWidth, expected.x) << "the button stands beside its point";
    EXPECT_NEAR(at.y, expected.y, 1.0f) << "as high as its point, with no other button in the way";
    EXPECT_NEAR(wheel->leader->sizeDelta().x, (at.x - halfWidth) - expected.x, 1.0f) << "the leader reaches the button";
    EXPECT_FALSE(buttonOf(hidden)->button->gameObject()->activeSelf());

    ui.clickAt(at);
    EXPECT_EQ(menu->selectedPoint.get(), point);
    // While a point is selected the points' buttons go.
    world.step();
    EXPECT_FALSE(wheel->button->gameObject()->activeSelf());
    // The button goes with its vehicle.
    Ref<PointActionButton> gone(wheel);
    // Deselects first, so the menu does not have the point selected when it is destroyed.
    menu->selectPoint(nullptr);
    destroy(point->gameObject());
    world.step(2);
    EXPECT_FALSE(gone);
}

TEST_F(ModMenuTest, PaintPanelChoosesSkinsSlotAndColour) {
    GameObject* unitRoot = world.create("Paint");
    // The slots sit on the parent and the paint section on its child. Both are filled in while the
    // root is inactive, so the ids and skins are set before anything starts.
    unitRoot->setActive(false);
    unitRoot->addComponent<VehiclePaintSlots>()->uid = "slots";
    GameObject* p = GameObject::create("BodyPoint", unitRoot->transform());
    auto* point = p->addComponent<ModPoint>();
    point->showName = "body";
    auto* paint = p->addComponent<PaintSection>();
    paint->id = "Paint";
    paint->uid = "paint-uid";
    auto skin = [](const char* id, int value, bool hasColor) {
        ModSkinInfo s;
        s.id = id;
        s.value = value;
        s.hasColor = hasColor;
        s.texture = Texture2D::create(4, 4);
        return s;
    };
    // The first entry serves as the section's own skin, the middle one is a paid change and the
    // last has no colour, which is the case that hides the colour view.
    paint->customSkins = {skin("red", 300, true), skin("blue", 400, true), skin("chrome", 900, false)};
    unitRoot->setActive(true);
    world.step();

    menu->selectPoint(point);
    world.step();  // the tiles lay themselves out
    ASSERT_TRUE(shown(path("ModView/PaintPanel")));
    auto* panel = dynamic_cast<SkinModPanel*>(menu->paintUI.get());
    ASSERT_NE(panel, nullptr);
    SkinList* list = panel->skins.get();
    ASSERT_EQ(list->tiles.size(), 3u);
    // The section's own skin is ticked; the others show their price.
    EXPECT_TRUE(list->tiles[0]->check->activeSelf());
    EXPECT_TRUE(list->tiles[1]->moneyView->activeSelf());
    EXPECT_EQ(list->tiles[1]->moneyText->text(), PriceLabel::priceText(400));
    // The skin the section already wears is not charged for, even though its entry carries a price
    // of 300.
    EXPECT_TRUE(bill(point).empty());

    ui.clickAt(test::UiDriver::screenCentre(list->tiles[1]->gameObject()));
    ASSERT_TRUE(paint->skin.has_value());
    EXPECT_EQ(paint->skin->id, "blue");
    EXPECT_TRUE(list->tiles[1]->check->activeSelf());
    EXPECT_FALSE(list->tiles[0]->check->activeSelf());
    ASSERT_EQ(bill(point).size(), 1u);
    EXPECT_EQ(bill(point)[0].price, 400);
    EXPECT_TRUE(panel->color1View->activeSelf());

    // The colour comes from the palette.
    panel->startSelectColor();
    world.step();
    GameObject* swatch = test::UiDriver::find(path("ColorPalette/Panel/Swatches/Swatch8"));
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(ui.click(path("ColorPalette/Panel/Swatches/Swatch8")));
    expectColor(paint->color, swatch->getComponent<Image>()->color());
    expectColor(panel->color1Image->color(), paint->color);

    // A skin without colour hides the colour; "no slot" ticks the last mark.
    list->tiles[2]->buy();
    EXPECT_FALSE(panel->color1View->activeSelf());
    // The last mark stands for "no slot": its index, one less than the number of marks, is stored
    // as -1 and not as a position.
    panel->selectGroup(int(panel->groupCheck.size()) - 1);
    EXPECT_EQ(paint->baseGroup, -1);
    EXPECT_TRUE(panel->groupCheck.back()->activeSelf());
    EXPECT_FALSE(panel->groupCheck.front()->activeSelf());
}

TEST_F(ModMenuTest, DecalTilesBuyAndDropOntoTheVehicleAndTheSelectedDecalIsEdited) {
    // A camera looking along +z at a decal surface straight ahead, a point with a decal mod on it.
    GameObject* camObject = world.create("Camera");
    camObject->addComponent<Camera>();
    // Camera and surface share x = 0 and y = 2, so a ray through the middle of the screen meets
    // the surface head on.
    camObject->transform()->setPosition({0, 2, -10});
    GameObject* p = world.create("DecalPoint");
    p->setActive(false);
    p->transform()->setPosition({0, 2, 0});
    auto* point = p->addComponent<ModPoint>();
    auto* group = p->addComponent<DecalGroup>();
    group->decals.push_back({"Star", 150, Sprite::fromTexture(Texture2D::create(512, 512, TextureFormat::RGBA32, false)), true, 0});
    group->decals.push_back({"Arrow", 100, Sprite::fromTexture(Texture2D::create(256, 256, TextureFormat::RGBA32, false)), false, 0});
    auto* mod = p->addComponent<DecalMod>();
    mod->uid = "decals";
    // The mod gets its group before the point is activated, so both decals are known when the
    // panel builds its items.
    mod->group = group;
    GameObject* surface = GameObject::create("Side", p->transform());
    surface->setLayer(LayerMask::nameToLayer("DecalArea"));
    // The box reaches 2 units either way from its centre, covering x from -2 to 2 and y from 0 to
    // 4, which is large enough for the centre ray and leaves the screen corner clear of it.
    surface->addComponent<BoxCollider>()->setSize({4, 4, 0.2f});
    p->setActive(true);
    world.step();

    menu->selectPoint(point);
    ASSERT_TRUE(shown(path("ModView/DecalPanel")));
    auto* panel = dynamic_cast<DecalEditorPanel*>(menu->decalUI.get());
    ASSERT_NE(panel, nullptr);
    // The link runs both ways: the menu shows the panel and the mod knows which panel is editing
    // it.
    EXPECT_EQ(mod->panel(), panel);
    ASSERT_EQ(panel->items.size(), 2u);
    DecalItem* star = panel->items[0].get();
    EXPECT_EQ(star->moneyText->text(), PriceLabel::priceText(150));
    // The count is hidden at zero, so it first appears with the purchase below and vanishes again
    // when the decal is used.
    EXPECT_FALSE(star->countView->activeSelf());
    EXPECT_TRUE(panel->decalsView->activeSelf());
    EXPECT_FALSE(panel->decalView->activeSelf());

    // Buying adds one to those held and costs nothing here.
    star->buy();
    EXPECT_EQ(mod->getDecalInfo("Star")->count, 1);
    EXPECT_TRUE(star->countView->activeSelf());
    EXPECT_EQ(star->countText->text(), "1");

    // Dropped beside the vehicle nothing is placed; on it, a decal goes on and one is used.
    EXPECT_FALSE(star->placeDecal({5.0f, 5.0f}));
    EXPECT_TRUE(mod->decalsInstances.empty());
    // A failed drop must not use up a decal; the count falls only with a successful placement.
    EXPECT_EQ(mod->getDecalInfo("Star")->count, 1);
    ASSERT_TRUE(star->placeDecal({Screen::width() * 0.5f, Screen::height() * 0.5f}));
    ASSERT_EQ(mod->decalsInstances.size(), 1u);
    EXPECT_EQ(mod->getDecalInfo("Star")->count, 0);
    EXPECT_FALSE(star->countView->activeSelf());

    // With the decal selected: its colour and size, then delete gives it back.
    PlacedDecal* decal = mod->decalsInstances[0].get();
    panel->selectDecal(decal);
    EXPECT_FALSE(panel->decalsView->activeSelf());
    EXPECT_TRUE(panel->decalView->activeSelf());
    EXPECT_TRUE(panel->color1View->activeSelf());
    panel->sizeSlider->setValue(2.0f);
    // The slider acts on the selected decal at once, so the size is read back without a step.
    EXPECT_FLOAT_EQ(decal->getSize(), 2.0f);
    panel->startSelectColor();
    world.step();  // the swatch grid lays itself out
    ASSERT_TRUE(shown(path("ColorPalette")));
    GameObject* swatch = test::UiDriver::find(path("ColorPalette/Panel/Swatches/Swatch6"));
    ASSERT_NE(swatch, nullptr);
    ASSERT_TRUE(ui.click(path("ColorPalette/Panel/Swatches/Swatch6")));
    expectColor(decal->getColor(), swatch->getComponent<Image>()->color());
    expectColor(panel->color1Image->color(), swatch->getComponent<Image>()->color());
    ASSERT_TRUE(ui.click(path("ModView/DecalPanel/Decal/Delete")));
    world.step();
    EXPECT_TRUE(mod->decalsInstances.empty());
    // Deleting returns the decal to those held: the count went from 0 to 1 on buying, to 0 on
    // placing, and is 1 again here.
    EXPECT_EQ(mod->getDecalInfo("Star")->count, 1);
    // With its decal gone the panel has nothing to edit and returns to the list of decals.
    EXPECT_TRUE(panel->decalsView->activeSelf());
}

}  // namespace
