/*
 * Follows UI content through the stages that lead to the screen: markup and UTF-8 decoding, text
 * layout, the mesh of a filled image, and the vertices, colours and clip rectangles handed to
 * ImGui. Further tests write properties through animation bindings and fade colours over stepped
 * time. Layout and mesh checks use local units with the origin at the element's centre and y up;
 * draw data checks use screen pixels with y down. Draw data is built anew after each change, and
 * its first command list is the one examined.
 */
#include <imgui/imgui.h>

#include <cmath>

#include "engine/anim/AnimationBindings.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RichText.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/Utf8.h"
#include "engine/core/Time.h"
#include <limits>
#include "UiTestSupport.h"

using namespace engine;

namespace {
// Null stands for nothing to draw. Tests that need output assert against it, while those that
// expect none accept null as well as an empty list.
const ImDrawList* backgroundList(const ImDrawData* d) {
    return d && d->CmdListsCount > 0 ? d->CmdLists[0] : nullptr;
}

ImU32 packed(Color c) {
    // Rounds to the nearest byte, halves upwards: an alpha of 0.5 gives 127.5 and so 128. Nothing
    // is clamped, so channels must lie in 0 to 1.
    auto b = [](float v) { return unsigned(std::lround(v * 255.0f)); };
    return IM_COL32(b(c.r), b(c.g), b(c.b), b(c.a));
}
}  // namespace

TEST(RichTextTest, ColourTagsNestAndBadTagsStayAsText) {
    Color base(0.5f, 0.5f, 0.5f, 0.5f);
    auto r = RichText::parse("a<color=#FF0000>b<color=#00ff0080>c</color>d</color>e");
    EXPECT_EQ(r.plain, "abcde");
    EXPECT_EQ(r.colorAt(0, base), base);
    // Indices count characters of `plain`, not of the marked-up source. A tag replaces the base's
    // red, green and blue but multiplies its alpha: no alpha digits count as 1, so 1 * 0.5 = 0.5.
    EXPECT_EQ(r.colorAt(1, base), Color(1, 0, 0, 0.5f));
    Color c = r.colorAt(2, base);
    EXPECT_NEAR(c.g, 1.0f, 1e-6f);
    EXPECT_NEAR(c.a, 128.0f / 255.0f * 0.5f, 1e-4f) << "tag alpha times the graphic's";
    // The first closer ends only the inner colour, so "d" is red again; the second brings back the
    // base for "e".
    EXPECT_EQ(r.colorAt(3, base), Color(1, 0, 0, 0.5f));
    EXPECT_EQ(r.colorAt(4, base), base);

    struct Case {
        const char* in;
        const char* plain;
    };
    // Known tags vanish from the plain text, while anything that is no valid tag is kept letter by
    // letter, such as a lone "<", a closer with nothing open or a colour of five digits.
    const Case cases[] = {
        {"<b>bold</b> <i>it</i> <size=20>big</size>", "bold it big"},
        {"<color=#GG0000>x</color>", "<color=#GG0000>x</color>"},  // a colour that does not parse stays, and so does its closer
        {"1 < 2 and 3 > 2", "1 < 2 and 3 > 2"},
        {"<color=red>r</color><color=#12345>", "r<color=#12345>"},
        {"</color>stray", "</color>stray"},
        {"no close <", "no close <"},
    };
    for (const Case& k : cases) EXPECT_EQ(RichText::parse(k.in).plain, k.plain) << k.in;
    // With false as the second argument markup is not interpreted and comes through unchanged.
    EXPECT_EQ(RichText::parse("<b>x</b>", false).plain, "<b>x</b>");
    Color named;
    EXPECT_TRUE(RichText::parseColor("red", named));
    EXPECT_FALSE(RichText::parseColor("#12", named));
}

TEST_F(UiTest, RadialFillBuildsAFanThroughTheCorners) {
    Image* img = image("Dial", {0, 0}, {200, 100});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 0;  // from the bottom
    img->fillClockwise = true;
    img->setFillAmount(0.5f);
    UIMesh m;
    img->populateMesh(m);
    // Centre, bottom middle, bottom-left corner, top-left corner, top middle.
    ASSERT_EQ(m.vertices.size(), 5u);
    // Four rim points make three triangles that all share the centre: 3 * 3 = 9 indices, with no
    // vertex repeated.
    EXPECT_EQ(m.indices.size(), 9u);
    Vector2 centre = m.vertices[0].position;
    EXPECT_NEAR(centre.x, 0, 1e-4f);
    const Vector2 want[] = {{0, -50}, {-100, -50}, {-100, 50}, {0, 50}};
    for (int i = 0; i < 4; ++i) {
        // Vertex 0 is the centre, so rim point i is vertex i + 1.
        EXPECT_NEAR(m.vertices[size_t(i + 1)].position.x, want[i].x, 1e-3f) << i;
        EXPECT_NEAR(m.vertices[size_t(i + 1)].position.y, want[i].y, 1e-3f) << i;
    }
    // An eighth reaches the first corner whatever the aspect; angles in the unit square.
    img->setFillAmount(0.125f);
    // The mesh is emptied before each call, so the counts belong to this fill alone. The rim point
    // sits at 45 degrees in the unit square, at (-1, -1), and scales by the half size to (-100,
    // -50). Measured in pixels, 45 degrees would have ended at (-50, -50) instead.
    img->populateMesh(m = {});
    ASSERT_EQ(m.vertices.size(), 3u);
    EXPECT_NEAR(m.vertices[2].position.x, -100, 1e-3f);
    EXPECT_NEAR(m.vertices[2].position.y, -50, 1e-3f);
    // A third, counter-clockwise from the right: 120 degrees, passing the top-right corner.
    img->fillOrigin = 1;
    // The rim starts at (100, 0), turns at (100, 50) and ends on the top edge at x = 100 / tan(120
    // degrees), about -57.7. With the centre that makes four vertices. Dividing by the half size
    // before atan2 undoes the stretch: atan2(1, -0.577) is 120 degrees.
    img->fillClockwise = false;
    img->setFillAmount(1.0f / 3.0f);
    img->populateMesh(m = {});
    ASSERT_EQ(m.vertices.size(), 4u);
    Vector2 end = m.vertices[3].position;
    float angle = std::atan2(end.y / 50.0f, end.x / 100.0f) * Mathf::Rad2Deg;
    EXPECT_NEAR(angle, 120.0f, 0.01f);
    EXPECT_NEAR(end.y, 50, 1e-3f);
    // Full and empty.
    img->setFillAmount(1);
    img->populateMesh(m = {});
    EXPECT_EQ(m.vertices.size(), 7u) << "centre, start, four corners, end on the start";
    img->setFillAmount(0);
    img->populateMesh(m = {});
    EXPECT_TRUE(m.vertices.empty());

    // The same fan lands on the draw list in screen pixels, y down.
    img->fillOrigin = 0;
    img->fillClockwise = true;
    img->setFillAmount(0.5f);
    // The element's centre lands on (640, 360) and y is flipped, so the mesh point (-100, -50)
    // becomes 640 - 100 = 540 and 360 + 50 = 410.
    const ImDrawData* data = UISystem::get().buildDrawData();
    const ImDrawList* list = backgroundList(data);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->VtxBuffer.Size, 5);
    EXPECT_EQ(list->IdxBuffer.Size, 9);
    EXPECT_NEAR(list->VtxBuffer[0].pos.x, 640, 1e-3f);
    EXPECT_NEAR(list->VtxBuffer[0].pos.y, 360, 1e-3f);
    EXPECT_NEAR(list->VtxBuffer[2].pos.x, 540, 1e-3f);
    EXPECT_NEAR(list->VtxBuffer[2].pos.y, 410, 1e-3f) << "the bottom-left corner, 50 below the centre";
}

TEST_F(UiTest, DrawDataCarriesSpritesTextColoursMasksAndGroupAlpha) {
    auto tex = Texture2D::create(64, 32);
    auto sprite = Sprite::create(tex, {0, 0, 64, 32});
    // A border on all four sides cuts the sliced image into a grid of three by three, each patch
    // with its own four vertices.
    sprite->setBorder({8, 8, 8, 8});
    Image* panel = image("Panel", {0, 0}, {300, 200});
    panel->setSprite(sprite);
    panel->type = Image::Type::Sliced;
    panel->setColor({1, 0, 0, 1});
    panel->gameObject()->addComponent<RectMask2D>();
    auto* group = panel->gameObject()->addComponent<CanvasGroup>();
    group->setAlpha(0.5f);
    Text* label = UIFactory::createText(panel->transform(), "Label", "A<color=#00FF00>B</color>", 20, {200, 40});
    label->setColor(Color::white());
    RawImage* raw = panel->gameObject()->addComponent<RawImage>();
    // A disabled graphic must add nothing; any vertex from it would break the total of 44 below.
    raw->setEnabled(false);

    const ImDrawList* list = backgroundList(UISystem::get().buildDrawData());
    ASSERT_NE(list, nullptr);
    // Nine slices of four vertices, then two glyph quads.
    ASSERT_EQ(list->VtxBuffer.Size, 9 * 4 + 2 * 4);
    // The parent is drawn before its child: vertices 0 to 35 are the panel, 36 to 39 the "A" and
    // 40 to 43 the "B". The label is white, so the tag's green comes through unchanged.
    EXPECT_EQ(list->VtxBuffer[0].col, packed({1, 0, 0, 0.5f})) << "the group's alpha multiplies in";
    EXPECT_EQ(list->VtxBuffer[36].col, packed({1, 1, 1, 0.5f}));
    EXPECT_EQ(list->VtxBuffer[40].col, packed({0, 1, 0, 0.5f}));
    // Commands: the sprite's texture, then the font atlas clipped to the panel (490..790 x 260..460).
    bool spriteCmd = false, clippedText = false;
    for (const ImDrawCmd& cmd : list->CmdBuffer) {
        // A command without elements draws nothing, so its texture and clip rectangle prove
        // nothing.
        if (cmd.ElemCount == 0) continue;
        // Goes through Texture* first because the address of a base part can differ from that of
        // the whole object, and the id is compared as a bare pointer.
        if (cmd.TextureId == static_cast<ImTextureID>(static_cast<Texture*>(tex.get()))) spriteCmd = true;
        if (std::fabs(cmd.ClipRect.x - 490) < 0.01f && std::fabs(cmd.ClipRect.z - 790) < 0.01f &&
            std::fabs(cmd.ClipRect.y - 260) < 0.01f && std::fabs(cmd.ClipRect.w - 460) < 0.01f)
            clippedText = true;
    }
    EXPECT_TRUE(spriteCmd);
    EXPECT_TRUE(clippedText);
    // The text's glyphs lie inside the label's rect, left-aligned at the top.
    const ImDrawVert& first = list->VtxBuffer[36];
    EXPECT_GE(first.pos.x, 539);  // a glyph may reach a little left of the pen
    EXPECT_LE(first.pos.x, 550);
    EXPECT_GE(first.pos.y, 340);
    EXPECT_LE(first.pos.y, 362);
    // A zero-alpha group draws nothing.
    group->setAlpha(0);
    // Built again, since the list read above was made with the old alpha.
    const ImDrawList* none = backgroundList(UISystem::get().buildDrawData());
    EXPECT_TRUE(!none || none->VtxBuffer.Size == 0);
}

TEST_F(UiTest, TextAlignsWrapsTruncatesAndFitsBest) {
    // The box is 120 x 30 around the origin: its right edge is at x = 60 and its bottom at y =
    // -15. A line of 20 resting on the bottom therefore has its top at 5.
    Text* t = UIFactory::createText(canvas->transform(), "T", "hello world again", 20, {120, 30});
    t->alignment = TextAnchor::LowerRight;
    const auto& l = t->layout();
    ASSERT_EQ(l.lines.size(), 1u) << "one line of 20 fits in 30, the rest is cut";
    EXPECT_NEAR(l.lineX[0] + l.lines[0].width, 60, 0.01f) << "right-aligned";
    EXPECT_NEAR(l.top, -15 + 20, 0.01f) << "its line sits on the bottom";
    t->verticalOverflow = VerticalWrapMode::Overflow;
    // The layout is asked for again after every change of a setting, and `l` is no longer read.
    // With vertical overflow allowed the wrapped lines are kept instead of cut.
    ASSERT_GE(t->layout().lines.size(), 2u);
    for (size_t i = 0; i < t->layout().lines.size(); ++i) {
        EXPECT_LE(t->layout().lines[i].width, 120.01f);
        EXPECT_NEAR(t->layout().lineX[i] + t->layout().lines[i].width, 60, 0.01f);
    }
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    EXPECT_EQ(t->layout().lines.size(), 1u);
    t->resizeTextForBestFit = true;
    t->resizeTextMinSize = 4;
    t->resizeTextMaxSize = 60;
    // Best fit should pick the largest size that fits: the text is within 120 at this size and too
    // wide one size up.
    float fitted = t->layout().fontSize;
    EXPECT_LE(Text::measure(RichText::parse(t->text()).plain, fitted), 120.01f);
    EXPECT_GT(Text::measure(RichText::parse(t->text()).plain, fitted + 1), 120.0f);
    EXPECT_GE(t->layout().lines.size(), 1u);
}

TEST_F(UiTest, AnimationClipsDriveUiProperties) {
    Image* img = image("Animated", {0, 0}, {100, 100});
    // Added before the loop so that the CanvasGroup binding has a component to write to.
    auto* group = img->gameObject()->addComponent<CanvasGroup>();
    struct Case {
        const char* name;
        float value;
    };
    for (const Case& c : {Case{"RectTransform.anchoredPosition.x", 42}, Case{"RectTransform.sizeDelta.y", 7},
                          Case{"Graphic.color.a", 0.25f}, Case{"CanvasGroup.alpha", 0.5f}, Case{"Image.fillAmount", 0.3f},
                          Case{"RectTransform.localScale.x", 2}}) {
        auto p = AnimationBindings::find(c.name);
        ASSERT_TRUE(p) << c.name;
        // Checked before the setter is dereferenced below. The values are read back afterwards
        // through the components' own getters, and each differs, so a binding that wrote to the
        // wrong property would show.
        ASSERT_NE(p.setter, nullptr) << c.name;
        (*p.setter)(*img->gameObject(), c.value);
    }
    EXPECT_NEAR(img->rectTransform()->anchoredPosition().x, 42, 1e-4f);
    EXPECT_NEAR(img->rectTransform()->sizeDelta().y, 7, 1e-4f);
    EXPECT_NEAR(img->color().a, 0.25f, 1e-6f);
    EXPECT_NEAR(group->alpha(), 0.5f, 1e-6f);
    EXPECT_NEAR(img->fillAmount(), 0.3f, 1e-6f);
    EXPECT_NEAR(img->transform()->localScale().x, 2, 1e-6f);
}

TEST(Utf8Test, BrokenBytesAndRoundTrips) {
    // The literal is split because a hex escape takes every hex digit that follows, and "b" is
    // one. The stray byte and the cut-off sequence at the end both vanish from the decoded text.
    EXPECT_EQ(Utf8::decode("a\xC3\xA4\xFF"
                           "b\xE2\x82"),
              U"a\u00E4b");
    size_t i = 0;
    EXPECT_EQ(Utf8::next("\xE2\x82", i), Utf8::kReplacement);
    // Only one byte is passed over although two belong to the broken sequence, so reading resumes
    // at the very next byte.
    EXPECT_EQ(i, 1u);
    std::u32string s = U"x\u00DF\u20AC\U0001D11E";
    EXPECT_EQ(Utf8::decode(Utf8::encode(s)), s);
    // One character for each UTF-8 length, from one byte to four, 10 bytes in all.
    EXPECT_EQ(Utf8::encode(s).size(), 1u + 2u + 3u + 4u);
}

TEST_F(UiTest, FadesRunInRealTimeAndAnElementAtInfinityIsGone) {
    Image* img = image("Fading", {0, 0}, {100, 100});
    w.step();
    // The scale is global, so it is put back to 1 further down, where the second fade also needs
    // it.
    Time::setTimeScale(0.0f);
    img->crossFadeAlpha(0.0f, 1.0f, true);
    w.stepSeconds(0.5);
    EXPECT_NEAR(img->fadeColor().a, 0.5f, 0.03f) << "game time stands still, the fade goes on";
    img->crossFadeColor({1, 0, 0, 1}, 1.0f, false, false);
    w.stepSeconds(0.5);
    EXPECT_NEAR(img->fadeColor().g, 1.0f, 1e-4f) << "a fade in game time waits while it is stopped";
    Time::setTimeScale(1.0f);
    // A little more than the fade's full second, so it has surely ended despite the stepping.
    w.stepSeconds(1.1);
    EXPECT_NEAR(img->fadeColor().g, 0.0f, 1e-4f);
    EXPECT_NEAR(img->finalColor().a, img->fadeColor().a * img->color().a, 1e-6f);
    // Out of sight the way world-anchored points hide their elements.
    img->setColor(Color::white());
    // A duration of 0 puts the fade back to opaque white at once, so that only the position can
    // hide the image in the checks below.
    img->crossFadeColor(Color::white(), 0, true, true);
    float inf = std::numeric_limits<float>::infinity();
    img->rectTransform()->setAnchoredPosition({inf, inf});
    w.step();
    // The image used to lie under this point. Infinite coordinates must give neither a hit nor
    // vertices.
    EXPECT_FALSE(EventSystem::current()->raycast({640, 360}).isValid());
    const ImDrawList* list = backgroundList(UISystem::get().buildDrawData());
    EXPECT_TRUE(!list || list->VtxBuffer.Size == 0);
}
