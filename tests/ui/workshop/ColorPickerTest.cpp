/*
 * Exercises the colour picker through its dialog with simulated drags, clicks and slider changes,
 * then checks the HSV value, the resulting colour, the plane's material and the dot's position.
 * The fixture makes the dialog from its template, fetches it through the static instance pointer
 * and keeps a raw pointer to its picker. Each test opens the dialog with a starting colour and
 * steps the world before it aims at anything. Drag targets are given as fractions of the plane, so
 * the expected hue and saturation can be read straight off them.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/core/GameObject.h"
#include "engine/math/Color.h"
#include "engine/render/Material.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "tests/ui/ScreenFixture.h"
#include "tests/ui/workshop/WorkshopUiTestSupport.h"
#include "ui/workshop/ColorPicker.h"
#include "ui/workshop/ColorPickerDialog.h"

using namespace engine;
using workshop_test::expectColor;

namespace {

class ColorPickerTest : public test::ScreenTest {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests may use both pointers
    // without checking them again.
    void SetUp() override {
        ASSERT_NE(make(ColorPickerDialog::templatePath), nullptr);
        world.step();
        dialog = ColorPickerDialog::instance;
        ASSERT_NE(dialog, nullptr);
        picker = dialog->colorUI.get();
        ASSERT_NE(picker, nullptr);
    }
    // Screen point at the fractions (u across, v up) of the plane.
    Vector2 planePoint(float u, float v) const {
        // Corner 0 is the origin and corner 2 the opposite one, which assumes the plane is not
        // rotated on screen. Fractions are not clamped: with the left edge at 100 and a width of
        // 200, u = 1.4 gives x = 380, outside the plane.
        Vector3 c[4];
        picker->colorPicker->rectTransform()->getWorldCorners(c);
        return {c[0].x + (c[2].x - c[0].x) * u, c[0].y + (c[2].y - c[0].y) * v};
    }
    ColorPickerDialog* dialog = nullptr;
    ColorPicker* picker = nullptr;
};

TEST_F(ColorPickerTest, DragsPickHueAcrossAndSaturationUpAtKnownPoints) {
    dialog->open(Color::white(), nullptr);
    world.step();
    struct Case {
        float u, v;        // where the drag ends, as fractions of the plane (outside beyond 0..1)
        float hue, sat;    // what the wheel reads there
        Color color;       // at full brightness
    };
    // The fifth case expects hue 1, not a wrap to 0, though both are red; its lower channels are 1
    // - 0.75 = 0.25. In the last case saturation 0 makes the colour white whatever the hue.
    const Case cases[] = {
        {0.0f, 1.0f, 0.0f, 1.0f, {1, 0, 0, 1}},           // left edge, top: pure red
        {1.0f / 3.0f, 1.0f, 1.0f / 3.0f, 1.0f, {0, 1, 0, 1}},  // a third across: green
        {2.0f / 3.0f, 1.0f, 2.0f / 3.0f, 1.0f, {0, 0, 1, 1}},  // two thirds: blue
        {0.5f, 0.5f, 0.5f, 0.5f, {0.5f, 1, 1, 1}},        // centre: half-saturated cyan
        {1.4f, 0.75f, 1.0f, 0.75f, {1, 0.25f, 0.25f, 1}},  // beyond the right edge: on the edge, hue 1
        {0.25f, -0.5f, 0.25f, 0.0f, {1, 1, 1, 1}},        // below the bottom edge: saturation 0, white
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "u=" << c.u << " v=" << c.v);
        // From a point none of the cases ends on: a drag needs movement.
        ui.drag(planePoint(0.9f, 0.1f), planePoint(c.u, c.v), 4);
        world.step();
        Vector3 hsv = picker->getHsv();
        EXPECT_NEAR(hsv.x, c.hue, 0.01f);
        EXPECT_NEAR(hsv.y, c.sat, 0.01f);
        // Opening on white sets full brightness and a drag on the plane must leave it alone, hence
        // the tight tolerance.
        EXPECT_NEAR(hsv.z, 1.0f, 1e-4f);
        expectColor(picker->getColor(), c.color);
        // The dot stays on the plane.
        Vector3 dot = picker->dot->transform()->position();
        Vector2 lo = planePoint(0, 0), hi = planePoint(1, 1);
        EXPECT_GE(dot.x, lo.x - 0.01f);
        EXPECT_LE(dot.x, hi.x + 0.01f);
        EXPECT_GE(dot.y, lo.y - 0.01f);
        EXPECT_LE(dot.y, hi.y + 0.01f);
    }
}

TEST_F(ColorPickerTest, BrightnessSliderDrivesValueAndPlaneMaterialZeroIsBlack) {
    dialog->open(Color::white(), nullptr);
    world.step();
    // Moves off white first. At hue 0.1 red is the largest channel, so it equals the brightness,
    // which the check on r at 0.5 relies on.
    ui.drag(planePoint(0.5f, 0.5f), planePoint(0.1f, 0.9f), 4);
    picker->brightness->setValue(0.0f);
    world.step();
    EXPECT_NEAR(picker->getHsv().z, 0.0f, 1e-5f);
    expectColor(picker->getColor(), Color::black());
    EXPECT_FLOAT_EQ(picker->colorPicker->material()->getFloat("_Brightness"), 0.0f);
    picker->brightness->setValue(0.5f);
    world.step();
    EXPECT_FLOAT_EQ(picker->colorPicker->material()->getFloat("_Brightness"), 0.5f);
    EXPECT_NEAR(picker->getColor().r, 0.5f, 0.02f);
}

TEST_F(ColorPickerTest, OpensOnTheGivenColour) {
    const Color orange{1.0f, 0.5f, 0.0f, 1.0f};
    dialog->open(orange, nullptr);
    world.step(2);
    ASSERT_TRUE(dialog->isOpen());
    expectColor(picker->getColor(), orange);
    // Orange has its maximum in red and its minimum, 0, in blue, so the hue is 60 * (0.5 - 0) / 1
    // = 30 degrees, stored as a fraction of a turn, about 0.083.
    EXPECT_NEAR(picker->getHsv().x, 30.0f / 360.0f, 0.01f);
    EXPECT_NEAR(picker->brightness->value(), 1.0f, 1e-4f);
    // The dot stands where that colour is on the plane.
    Vector3 dot = picker->dot->transform()->position();
    Vector2 expected = planePoint(30.0f / 360.0f, 1.0f);
    EXPECT_NEAR(dot.x, expected.x, 0.5f);
    EXPECT_NEAR(dot.y, expected.y, 0.5f);
}

TEST_F(ColorPickerTest, SelectHandsThePickedColourOnAndCancelHandsNothing) {
    // An empty optional tells "never called" apart from a callback that delivered zeros.
    std::optional<Vector3> picked;
    dialog->open(Color::white(), [&](Vector3 hsv) { picked = hsv; });
    world.step();
    ui.drag(planePoint(0.5f, 0.5f), planePoint(2.0f / 3.0f, 1.0f), 4);
    world.step();
    ASSERT_TRUE(ui.click("ColorPickerDialog/View/Panel/Select"));
    ASSERT_TRUE(picked.has_value());
    EXPECT_NEAR(picked->x, 2.0f / 3.0f, 0.01f);
    EXPECT_NEAR(picked->y, 1.0f, 0.01f);
    EXPECT_FALSE(dialog->isOpen());

    // Without the reset, the value from the first half would hide whether the cancel called back.
    picked.reset();
    dialog->open(Color::white(), [&](Vector3 hsv) { picked = hsv; });
    world.step();
    ui.drag(planePoint(0.5f, 0.5f), planePoint(0.0f, 1.0f), 4);
    ASSERT_TRUE(ui.click("ColorPickerDialog/View/Panel/Cancel"));
    EXPECT_FALSE(picked.has_value());
    EXPECT_FALSE(dialog->isOpen());
    // A later select does not reach the cancelled caller.
    dialog->select();
    EXPECT_FALSE(picked.has_value());
}

TEST_F(ColorPickerTest, DragsThatStartOffThePlanePickNothing) {
    dialog->open(Color{0, 0, 1, 1}, nullptr);
    world.step();
    Vector3 before = picker->getHsv();
    GameObject* slider = test::UiDriver::find("ColorPickerDialog/View/Panel/Brightness");
    ASSERT_NE(slider, nullptr);
    Vector2 from = test::UiDriver::screenCentre(slider);
    ui.drag(from, {from.x, from.y + 400.0f}, 4);
    world.step();
    // Brightness is not compared, because the drag begins on its slider and may change it.
    EXPECT_NEAR(picker->getHsv().x, before.x, 1e-4f);
    EXPECT_NEAR(picker->getHsv().y, before.y, 1e-4f);
}

}  // namespace
