/*
 * Checks UI layout against hand-worked numbers: the tests build small trees under a canvas, let a
 * frame or a forced rebuild lay them out, then compare the resulting rectangles and positions.
 * Screen values are pixels with the origin at the lower left, so the top of a rect is its yMax and
 * later rows have smaller y. Layout groups and fitters are read only after a step or rebuild has
 * run, while plain anchor and transform changes are also read at once. The scrolling and camera
 * cases add pointer input, sent through the driver or straight into the world's scripted input.
 */
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/HorizontalLayoutGroup.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISystem.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "UiTestSupport.h"

using namespace engine;

namespace {
// A null camera suits the overlay canvas, where world units are screen pixels. The camera canvas
// test calls the utility with its own camera instead.
Rect screenRectOf(RectTransform* rt) { return RectTransformUtility::screenRect(rt, nullptr); }

// EXPECT rather than ASSERT lets a wrong x still be followed by the checks on y, width and height.
// A failure is reported at the line in here, not at the caller's line.
void expectRect(Rect r, float x, float y, float width, float height) {
    EXPECT_NEAR(r.x, x, 0.01f);
    EXPECT_NEAR(r.y, y, 0.01f);
    EXPECT_NEAR(r.width, width, 0.01f);
    EXPECT_NEAR(r.height, height, 0.01f);
}
}  // namespace

TEST_F(UiTest, AnchorsAndPivotsPlaceRectsAtTwoScreenSizesWithTheScaler) {
    auto* scaler = canvas->getComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // With the height matched, the scale is screen height / 720, so the 1280 x 720 start gives
    // exactly 1 and the first expectations are in plain units.
    scaler->referenceResolution = {1280, 720};
    scaler->matchWidthOrHeight = 1.0f;  // follow the height
    // Top-right corner button, 200 x 50, 10 units in from both edges.
    RectTransform* corner = node("Corner", {200, 50});
    corner->setAnchors({1, 1}, {1, 1});
    corner->setPivot({1, 1});
    corner->setAnchoredPosition({-10, -10});
    // A bar stretched along the bottom, 20 in from the sides, 40 high.
    RectTransform* bar = node("Bar", {0, 40});
    bar->setAnchors({0, 0}, {1, 0});
    bar->setPivot({0.5f, 0});
    // Between stretched anchors the offsets are insets from the parent's edges, so the width
    // follows the canvas: 1280 - 40 = 1240 units at first, then 1920 - 40 = 1880 units, or 940
    // pixels, after the resize.
    bar->setOffsetMin({20, 0});
    bar->setOffsetMax({-20, 40});
    // Centred child of the corner, pivot bottom-left.
    RectTransform* inner = node("Inner", {20, 10}, corner->transform());
    // The anchors stay at the parent's centre, so this pivot puts the rect's lower-left corner
    // there: x 1280 - 10 - 100 = 1170 and y 720 - 10 - 25 = 685.
    inner->setPivot({0, 0});

    w.step();
    expectRect(screenRectOf(corner), 1280 - 10 - 200, 720 - 10 - 50, 200, 50);
    expectRect(screenRectOf(bar), 20, 0, 1240, 40);
    expectRect(screenRectOf(inner), 1280 - 10 - 100, 720 - 10 - 25, 20, 10);
    EXPECT_NEAR(bar->rect().width, 1240, 0.01f);

    // Half the height: everything scales by 0.5 and the canvas is 1920 x 720 units.
    Screen::setResolution(960, 360, false);
    w.step();
    EXPECT_NEAR(canvas->effectiveScaleFactor(), 0.5f, 1e-4f);
    EXPECT_NEAR(canvas->rectTransform()->rect().width, 1920, 0.01f);
    expectRect(screenRectOf(corner), 960 - 5 - 100, 360 - 5 - 25, 100, 25);
    expectRect(screenRectOf(bar), 10, 0, 940, 20);
    expectRect(screenRectOf(inner), 960 - 5 - 50, 360 - 5 - 12.5f, 10, 5);
    // The anchored positions stayed as set.
    EXPECT_NEAR(corner->anchoredPosition().x, -10, 1e-4f);
    EXPECT_NEAR(bar->offsetMin().x, 20, 1e-4f);

    // Matching the width instead.
    scaler->matchWidthOrHeight = 0.0f;
    w.step();
    EXPECT_NEAR(canvas->effectiveScaleFactor(), 960.0f / 1280.0f, 1e-4f);
}

TEST_F(UiTest, MovingTheTransformMovesTheAnchoredPositionAndReparentingKeepsIt) {
    RectTransform* a = node("A", {100, 100});
    a->setAnchors({0, 0}, {0, 0});
    a->setAnchoredPosition({100, 100});
    EXPECT_NEAR(a->transform()->position().x, 100, 1e-3f);
    // A world move under a pointer (overlay canvas: world = screen pixels).
    a->transform()->setPosition({300, 250, 0});
    EXPECT_NEAR(a->anchoredPosition().x, 300, 1e-3f);
    EXPECT_NEAR(a->anchoredPosition().y, 250, 1e-3f);
    RectTransform* holder = node("Holder", {400, 400});
    holder->setAnchors({0, 0}, {0, 0});
    holder->setPivot({0, 0});
    holder->setAnchoredPosition({500, 0});
    // False keeps the anchored values and lets the world pose change: 300 now counts from the
    // holder's lower-left corner at x 500, giving 800.
    a->transform()->setParent(holder->transform(), false);
    EXPECT_NEAR(a->anchoredPosition().x, 300, 1e-3f);
    EXPECT_NEAR(a->transform()->position().x, 800, 1e-3f) << "anchored to the holder's lower-left now";
    // Keeping the world pose instead.
    RectTransform* b = node("B", {10, 10});
    b->setAnchoredPosition({0, 0});  // screen centre (640, 360)
    // True keeps the world pose and recomputes the anchored position. The holder spans x 500 to
    // 900, so 640 lies 140 inside it, which is 60 left of its centre at 700.
    b->transform()->setParent(holder->transform(), true);
    EXPECT_NEAR(b->transform()->position().x, 640, 1e-3f);
    EXPECT_NEAR(b->anchoredPosition().x, 140 - 200, 1e-3f) << "relative to the holder's centre";
    auto corners = b->getWorldCorners();
    // Corner 0 lies on the left edge and corner 2 on the top edge, each 5 from the centre of the
    // 10 x 10 rect at (640, 360).
    EXPECT_NEAR(corners[0].x, 635, 1e-3f);
    EXPECT_NEAR(corners[2].y, 365, 1e-3f);
}

TEST_F(UiTest, LayoutGroupsPlaceRowsAndRebuildInTheSameFrame) {
    // A column: padding 10/20, spacing 5, children 30 high (preferred), force-expanded in width.
    RectTransform* col = node("Column", {300, 400});
    auto* vlg = col->gameObject()->addComponent<VerticalLayoutGroup>();
    // The first two values pad the sides and the last two the top and bottom. That leaves rows 300
    // - 20 = 280 wide, with the first top edge at 560 - 20 = 540.
    vlg->padding = {10, 10, 20, 20};
    vlg->spacing = 5;
    // With this on, the rows would share the spare height of the 400-unit column instead of
    // staying at their preferred 30.
    vlg->childForceExpandHeight = false;
    std::vector<RectTransform*> rows;
    for (int i = 0; i < 3; ++i) {
        RectTransform* r = node(("Row" + std::to_string(i)).c_str(), {50, 50}, col->transform());
        r->gameObject()->addComponent<LayoutElement>()->setPreferredHeight(30);
        rows.push_back(r);
    }
    LayoutRebuilder::forceRebuildLayoutImmediate(col);
    // Column top in screen space: centre 360 + 200.
    for (int i = 0; i < 3; ++i) {
        Rect r = screenRectOf(rows[size_t(i)]);
        EXPECT_NEAR(r.width, 280, 0.01f) << i;
        EXPECT_NEAR(r.height, 30, 0.01f) << i;
        // Each row starts its height plus the spacing below the one before, 30 + 5, so the tops
        // are at 540, 505 and 470.
        EXPECT_NEAR(r.yMax(), 560 - 20 - i * 35.0f, 0.01f) << i;
        EXPECT_NEAR(r.x, 640 - 150 + 10, 0.01f) << i;
    }
    EXPECT_NEAR(vlg->preferredHeight(), 40 + 3 * 30 + 2 * 5, 0.01f);

    // A row with force expand: 300 - 2*10 padding - 2*4 spacing over 3 equally flexible children.
    RectTransform* rowParent = node("Row", {300, 60});
    auto* hlg = rowParent->gameObject()->addComponent<HorizontalLayoutGroup>();
    hlg->padding = {10, 10, 5, 5};
    hlg->spacing = 4;
    std::vector<RectTransform*> cells;
    // The cells carry no LayoutElement, so their width comes from the force-expand share alone:
    // 272 / 3, about 90.67, replaces the 10 given here.
    for (int i = 0; i < 3; ++i) cells.push_back(node(("Cell" + std::to_string(i)).c_str(), {10, 10}, rowParent->transform()));
    // A child created and laid out in the same frame.
    LayoutRebuilder::forceRebuildLayoutImmediate(rowParent);
    float cellWidth = (300 - 20 - 8) / 3.0f;
    for (int i = 0; i < 3; ++i) {
        Rect r = screenRectOf(cells[size_t(i)]);
        EXPECT_NEAR(r.width, cellWidth, 0.01f);
        EXPECT_NEAR(r.height, 50, 0.01f);
        EXPECT_NEAR(r.x, 490 + 10 + i * (cellWidth + 4), 0.01f);
    }
    // Without force expand or child control the cells keep their size and pack at the alignment.
    hlg->childForceExpandWidth = false;
    hlg->childControlWidth = false;
    hlg->childControlHeight = false;
    hlg->childForceExpandHeight = false;
    hlg->childAlignment = TextAnchor::MiddleRight;
    // The earlier rebuild stretched the cells to about 90.67 x 50. With child control off the
    // group uses the size it finds, so 10 x 10 has to be put back before the next rebuild.
    for (auto* c : cells) c->setSizeDelta({10, 10});
    LayoutRebuilder::forceRebuildLayoutImmediate(rowParent);
    Rect last = screenRectOf(cells[2]);
    EXPECT_NEAR(last.xMax(), 790 - 10, 0.01f);
    EXPECT_NEAR(last.width, 10, 0.01f);
    EXPECT_NEAR(last.center().y, 360, 0.01f);
    // The block is packed against the right padding at 780. Three cells and two gaps take 30 + 8,
    // so the first cell starts at 742.
    EXPECT_NEAR(screenRectOf(cells[0]).x, 780 - 10 * 3 - 4 * 2, 0.01f);

    // A grid of 100 x 50 cells, two columns, spacing (10, 6), padding 8.
    RectTransform* gridRect = node("Grid", {400, 400});
    auto* grid = gridRect->gameObject()->addComponent<GridLayoutGroup>();
    grid->cellSize = {100, 50};
    grid->spacing = {10, 6};
    grid->padding = {8, 8, 8, 8};
    grid->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    grid->constraintCount = 2;
    std::vector<RectTransform*> items;
    for (int i = 0; i < 5; ++i) items.push_back(node(("Item" + std::to_string(i)).c_str(), {1, 1}, gridRect->transform()));
    LayoutRebuilder::forceRebuildLayoutImmediate(gridRect);
    Rect g = screenRectOf(gridRect);
    for (int i = 0; i < 5; ++i) {
        Rect r = screenRectOf(items[size_t(i)]);
        EXPECT_NEAR(r.width, 100, 0.01f);
        // Items fill a row before starting the next. Item 3 is in column 1, row 1, so it sits 8 +
        // 110 = 118 from the left and its top is 8 + 56 = 64 below the grid's top.
        EXPECT_NEAR(r.x, g.x + 8 + (i % 2) * 110, 0.01f) << i;
        EXPECT_NEAR(r.yMax(), g.yMax() - 8 - (i / 2) * 56, 0.01f) << i;
    }
    // Five items in two columns need three rows, the last one half full: 16 + 150 + 12 = 178.
    EXPECT_NEAR(grid->preferredHeight(), 16 + 3 * 50 + 2 * 6, 0.01f);
}

TEST_F(UiTest, ContentSizeFitterWrapsAWrappedTextAndTheFrameRebuildsLayouts) {
    RectTransform* box = node("Box", {200, 10});
    auto* t = box->gameObject()->addComponent<Text>();
    t->setFontSize(20);
    t->setText("one two three four five six seven eight nine ten");
    auto* fit = box->gameObject()->addComponent<ContentSizeFitter>();
    // Only the height is fitted. The width stays at 200 and decides where the text wraps, while
    // the starting height of 10 is replaced.
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    w.step();
    float h = box->rect().height;
    EXPECT_GT(h, 40) << "wrapped onto several lines of 20";
    EXPECT_NEAR(std::fmod(h, 20.0f), 0.0f, 0.01f);
    // Adding 0.5 rounds to the nearest count. A height of 59.999 would otherwise truncate to 2
    // lines instead of 3.
    EXPECT_EQ(t->layout().lines.size(), size_t(h / 20 + 0.5f));
    for (auto& l : t->layout().lines) EXPECT_LE(l.width, 200.01f);
    // Wider: fewer lines, found by the next frame's rebuild.
    box->setSizeDelta({2000, box->sizeDelta().y});
    w.step();
    EXPECT_NEAR(box->rect().height, 20, 0.01f);
    EXPECT_NEAR(t->preferredWidth(), Text::measure(t->text(), 20), 0.01f);
}

TEST_F(UiTest, ScrollRectClampsDragsAndWheelAndReportsNormalizedPosition) {
    ScrollRect* scroll = UIFactory::createScrollView(canvas->transform(), "Scroll", {300, 200});
    RectTransform* content = scroll->content();
    content->setSizeDelta({0, 1000});
    // Without inertia the content stops where the drag leaves it, which makes the positions below
    // exact.
    scroll->inertia = false;
    w.step();
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f, 1e-3f) << "starts at the top";
    Vector2 c = test::UiDriver::screenCentre(scroll->gameObject());
    // Dragging down at the top would pull past the start: clamped.
    ui.drag(c, c + Vector2(0, -150));
    EXPECT_NEAR(content->anchoredPosition().y, 0, 1e-3f);
    // Up by 300 scrolls 300.
    ui.drag(c, c + Vector2(0, 300), 6);
    EXPECT_NEAR(content->anchoredPosition().y, 300, 0.5f);
    // The scrollable range is content minus view, 1000 - 200 = 800, and 1 means the top: at 300
    // the value is 1 - 0.375 = 0.625.
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1.0f - 300.0f / 800.0f, 1e-3f);
    // Far beyond the end stops at the end.
    ui.drag(c, c + Vector2(0, 340), 4);
    ui.drag(c, c + Vector2(0, 340), 4);
    EXPECT_NEAR(content->anchoredPosition().y, 800, 0.5f);
    EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.0f, 1e-3f);
    // The wheel: a step away from the player moves back up by the sensitivity.
    w.input().moveMouse(c);
    w.input().scroll({0, 1});
    w.step(2);
    // One wheel step moves the content 20 units, from 800 to 780.
    EXPECT_NEAR(content->anchoredPosition().y, 780, 0.5f);
    scroll->setVerticalNormalizedPosition(1.0f);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.01f);
}

TEST_F(UiTest, ACameraCanvasFillsTheViewAndTakesClicks) {
    GameObject* camObj = w.create("UiCamera");
    camObj->transform()->setPosition({5, 1, -3});
    // The camera is both moved and turned, so the canvas has to follow its full pose to cover the
    // view; a canvas left at the world origin would fail the checks on its rect.
    camObj->transform()->setRotation(Quaternion::euler(0, 30, 0));
    auto* cam = camObj->addComponent<Camera>();
    Canvas* c = UIFactory::createCanvas("CameraCanvas", 0);
    // One canvas unit is then one pixel, so the 100-unit button must measure 100 pixels through
    // the camera.
    c->getComponent<CanvasScaler>()->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
    c->setRenderMode(RenderMode::ScreenSpaceCamera);
    c->setWorldCamera(cam);
    c->setPlaneDistance(10);
    // Cover the overlay canvas's area so only the camera canvas has graphics.
    canvas->gameObject()->setActive(false);
    auto* b = UIFactory::createButton(c->transform(), "Corner", "Corner", {100, 50});
    auto* br = b->gameObject()->getComponent<RectTransform>();
    br->setAnchors({1, 0}, {1, 0});
    br->setPivot({1, 0});
    br->setAnchoredPosition({0, 0});
    int clicks = 0;
    b->onClick.addListener([&] { ++clicks; });
    w.step();
    Rect whole = RectTransformUtility::screenRect(c->rectTransform(), cam);
    EXPECT_NEAR(whole.x, 0, 0.05f);
    EXPECT_NEAR(whole.y, 0, 0.05f);
    EXPECT_NEAR(whole.width, 1280, 0.05f);
    EXPECT_NEAR(whole.height, 720, 0.05f);
    Rect corner = RectTransformUtility::screenRect(br, cam);
    EXPECT_NEAR(corner.xMax(), 1280, 0.05f);
    EXPECT_NEAR(corner.width, 100, 0.05f);
    // The button covers x 1180 to 1280 and y 0 to 50. This click hits its centre, and the one at x
    // 1100 misses it by 80 pixels, so the count must stay at 1.
    ui.clickAt({1230, 25});
    EXPECT_EQ(clicks, 1);
    ui.clickAt({1100, 25});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(c->eventCamera(), cam);
}

TEST_F(UiTest, ElasticScrollSpringsBackAndInertiaCarriesOn) {
    ScrollRect* scroll = UIFactory::createScrollView(canvas->transform(), "Scroll", {300, 200});
    RectTransform* content = scroll->content();
    content->setSizeDelta({0, 1000});
    scroll->movementType = ScrollRect::MovementType::Elastic;
    // With inertia off, the movement after the release comes from the elastic spring alone.
    scroll->inertia = false;
    w.step();
    Vector2 c = test::UiDriver::screenCentre(scroll->gameObject());
    auto& in = w.input();
    in.moveMouse(c);
    w.step();
    // The drag is played by hand, one event per frame, so that the content can be read while the
    // button is still down.
    in.pressMouseButton(0);
    w.step();
    in.moveMouse(c + Vector2(0, -100));
    w.step();
    float pulled = content->anchoredPosition().y;
    EXPECT_LT(pulled, 0) << "pulled past the top while held";
    EXPECT_GT(pulled, -100) << "but less than the finger moved";
    in.releaseMouseButton(0);
    w.stepSeconds(1.0);
    EXPECT_NEAR(content->anchoredPosition().y, 0, 0.05f) << "springs back to the edge";

    scroll->movementType = ScrollRect::MovementType::Clamped;
    scroll->inertia = true;
    // The pointer is still 100 below the centre from the first drag. The loop takes it to -70,
    // -40, -10 and +20, a steady 30 per frame that gives the content speed to carry on with.
    in.pressMouseButton(0);
    w.step();
    for (int i = 1; i <= 4; ++i) {
        in.moveMouse(c + Vector2(0, 30.0f * float(i) - 100));
        w.step();
    }
    in.releaseMouseButton(0);
    w.step();
    // Sampled one frame after the release, so any further movement is due to inertia and not to
    // the pointer.
    float released = content->anchoredPosition().y;
    w.stepSeconds(0.5);
    float later = content->anchoredPosition().y;
    EXPECT_GT(later, released + 5) << "keeps moving after the release";
    w.stepSeconds(5);
    EXPECT_NEAR(scroll->velocity.y, 0, 1e-3f) << "and comes to rest";
    // Clamped movement still holds while coasting: the content may not pass 1000 - 200 = 800.
    EXPECT_LE(content->anchoredPosition().y, 800.01f);
}
