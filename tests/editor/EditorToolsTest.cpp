// The world editor's own floor: selection set operations and commands, the viewport's nearest hit,
// the handles' maths and gestures, the camera's gestures, ground follow and stored pose.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/runtime/MapOrigin.h"
#include "editor/EditorCamera.h"
#include "editor/EditorElement.h"
#include "editor/EditorHandles.h"
#include "editor/EditorSelection.h"
#include "editor/EditorSelectionHighlight.h"
#include "engine/render/LineRenderer.h"
#include "editor/LandmarkPoint.h"
#include "editor/TextSign.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/input/ScriptedInput.h"
#include "engine/io/BinaryReader.h"
#include "engine/io/BinaryWriter.h"
#include "engine/io/MemoryStream.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"
#include "engine/ui/PointerEventData.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

// A placed element as the editor sees it: a box with a pose and counters of what was done to it.
class FakeElement : public Cloneable<FakeElement>, public EditorElement, public GroundRayTarget {
public:
    const char* typeName() const override { return "FakeElement"; }
    bool pivot = true;
    int removed = 0;
    Vector3 dragPos, dragScale{1, 1, 1};
    Quaternion dragRot;

    bool acceptsGroundRay() const override { return true; }
    bool isPivotObject() const override { return pivot; }
    Vector3 elementPosition() const override { return transform()->position(); }
    Quaternion elementRotation() const override { return transform()->rotation(); }
    Vector3 elementScale() const override { return transform()->localScale(); }
    Matrix4x4 elementMatrix() const override { return transform()->localToWorldMatrix(); }
    void nudgeAlongView(Vector3 step) override { transform()->setPosition(transform()->position() + step); }
    void removeElement() override { ++removed; }
    void beginMove() override { dragRot = transform()->rotation(); }
    void moveElementBy(Vector3 d) override { transform()->setPositionAndRotation(transform()->position() + d, dragRot); }
    void beginRotate() override {
        dragPos = transform()->position();
        dragRot = transform()->rotation();
    }
    void rotateElementAround(Vector3 pivotAt, Vector3 axis, float degrees) override {
        const Quaternion q = Quaternion::angleAxis(degrees, axis);
        transform()->setPositionAndRotation(pivotAt + q * (dragPos - pivotAt), q * dragRot);
    }
    void beginScale() override { dragScale = transform()->localScale(); }
    void scaleElementBy(Vector3 f) override { transform()->setLocalScale(Vector3::scale(dragScale, f)); }
    void setElementPose(Vector3 p, Quaternion q) override { transform()->setPositionAndRotation(p, q); }
    void applyChildSnaps() override {}
    bool findSnapPoses(Matrix4x4&, Matrix4x4&) override { return false; }
};

struct EditorWorld {
    test::TestWorld w;
    EditorSelection* selection = nullptr;
    Camera* camera = nullptr;
    EditorWorld() {
        selection = w.create("Editor")->addComponent<EditorSelection>();
        GameObject* cam = w.create("Camera");
        cam->setTag("MainCamera");
        camera = cam->addComponent<Camera>();
        // Looking straight down from 50 m.
        cam->transform()->setPositionAndRotation({0, 50, 0}, Quaternion::euler(90, 0, 0));
        w.step(1);
    }
    FakeElement* element(const char* name, Vector3 at, Vector3 box = {2, 2, 2}) {
        GameObject* g = w.create(name);
        g->transform()->setPosition(at);
        g->addComponent<BoxCollider>()->setSize(box);
        return g->addComponent<FakeElement>();
    }
    Vector2 screenOf(Vector3 p) const {
        const Vector3 s = camera->worldToScreenPoint(p);
        return {s.x, s.y};
    }
};

bool finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

TEST(HandleMathTest, MoveRotateAndScaleStepsOnEachAxis) {
    // One metre along the axis is 20 pixels to the right on screen: 30 pixels right are 1.5 m, 30
    // pixels up are nothing.
    EXPECT_FLOAT_EQ(*HandleMath::moveDistance({20, 0}, {30, 0}), 1.5f);
    EXPECT_FLOAT_EQ(*HandleMath::moveDistance({0, 10}, {0, -20}), -2.0f);
    EXPECT_FLOAT_EQ(*HandleMath::moveDistance({20, 0}, {0, 30}), 0.0f);
    EXPECT_FALSE(HandleMath::moveDistance({0, 0}, {30, 30})) << "an axis pointing at the camera gives no step";

    struct Turn {
        Vector3 from, to, axis;
        float degrees;
    };
    for (const Turn& t : {Turn{{1, 0, 0}, {0, 0, -1}, {0, 1, 0}, 90.0f}, Turn{{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, -90.0f},
                          Turn{{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, 90.0f}, Turn{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, 90.0f}}) {
        EXPECT_NEAR(HandleMath::signedAngle(t.from, t.to, t.axis), t.degrees, 1e-3f);
        // The same turn agrees with the rotation the elements take.
        EXPECT_LT(Vector3::distance(Quaternion::angleAxis(t.degrees, t.axis) * t.from, t.to), 1e-4f);
    }
    EXPECT_NEAR(std::fabs(HandleMath::signedAngle({1, 0, 0}, {-1, 0.001f, 0}, {0, 0, 1})), 180.0f, 0.1f) << "half a turn";

    EXPECT_FLOAT_EQ(*HandleMath::scaleStep(30, 10), 2.0f);
    EXPECT_FLOAT_EQ(*HandleMath::scaleStep(5, 10), -0.5f);
    EXPECT_FALSE(HandleMath::scaleStep(30, 0)) << "a drag from the handle's centre has no finite factor";

    // The ray's line meets the plane also behind its origin; a parallel ray never does.
    auto behind = HandleMath::linePlanePoint(Ray({0, 5, 0}, {0, 1, 0}), Plane({0, 1, 0}, Vector3{0, 0, 0}));
    ASSERT_TRUE(behind);
    EXPECT_LT(Vector3::distance(*behind, {0, 0, 0}), 1e-4f);
    EXPECT_FALSE(HandleMath::linePlanePoint(Ray({0, 5, 0}, {1, 0, 0}), Plane({0, 1, 0}, Vector3{0, 0, 0})));
}

TEST(EditorSelectionTest, SelectingTwiceKeepsOneEntryAndDeleteRemovesEachElementOnce) {
    EditorWorld ew;
    EditorSelection& s = *ew.selection;
    FakeElement* a = ew.element("A", {0, 0, 0});
    FakeElement* b = ew.element("B", {10, 0, 0});
    b->pivot = false;

    s.selectElement(a);
    s.selectElement(a);
    EXPECT_EQ(s.selecteds.size(), 1u) << "a second click on the same element does not add it again";
    EXPECT_EQ(s.getEditMode(), 1) << "one element selected: object editing";

    // Left Shift adds; the gizmo sits on the first pivot element.
    ew.w.input().pressKey(KeyCode::LeftShift);
    ew.w.step(1);
    s.selectElement(b);
    s.selectElement(a);
    ew.w.input().releaseKey(KeyCode::LeftShift);
    ew.w.step(1);
    ASSERT_EQ(s.selecteds.size(), 2u);
    EXPECT_TRUE(s.isSelected(a) && s.isSelected(b));
    EXPECT_TRUE(s.gizmoShown());

    // Up and Right in one frame nudge once by (1, 0, 1).
    ew.w.input().pressKey(KeyCode::UpArrow);
    ew.w.input().pressKey(KeyCode::RightArrow);
    ew.w.step(1);
    ew.w.input().releaseKey(KeyCode::UpArrow);
    ew.w.input().releaseKey(KeyCode::RightArrow);
    ew.w.step(1);
    EXPECT_EQ(a->transform()->position(), Vector3(1, 0, 1));
    EXPECT_EQ(b->transform()->position(), Vector3(11, 0, 1));

    ew.w.input().pressKey(KeyCode::Delete);
    ew.w.step(1);
    ew.w.input().releaseKey(KeyCode::Delete);
    ew.w.step(1);
    EXPECT_EQ(a->removed, 1);
    EXPECT_EQ(b->removed, 1);
    EXPECT_TRUE(s.selecteds.empty());
    EXPECT_FALSE(s.gizmoShown());

    // Only non-pivot elements: no gizmo; any mode but 1 clears the selection.
    s.selectElement(b);
    EXPECT_FALSE(s.gizmoShown());
    s.setEditMode(2);
    EXPECT_TRUE(s.selecteds.empty());
}

// The selection is drawn: an outline round each selected element's bounds (its colliders when it
// draws nothing), gone when the selection is cleared.
TEST(EditorSelectionTest, EachSelectedElementIsOutlinedUntilTheSelectionClears) {
    EditorWorld ew;
    EditorSelection& s = *ew.selection;
    auto* highlight = ew.w.create("Highlight")->addComponent<EditorSelectionHighlight>();
    FakeElement* a = ew.element("A", {0, 0, 0}, {2, 4, 6});
    FakeElement* b = ew.element("B", {10, 0, 0});
    ew.w.step(1);
    EXPECT_EQ(highlight->shownCount(), 0);

    s.selectElement(a);
    ew.w.input().pressKey(KeyCode::LeftShift);
    ew.w.step(1);
    s.selectElement(b);
    ew.w.input().releaseKey(KeyCode::LeftShift);
    ew.w.step(1);
    ASSERT_EQ(highlight->shownCount(), 2);
    auto* line = highlight->lines()[0]->getComponent<LineRenderer>();
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->gameObject()->activeSelf());
    const auto& points = line->positions();
    ASSERT_EQ(points.size(), 16u);
    Bounds drawn(points[0], Vector3::zero());
    for (Vector3 p : points) drawn.encapsulate(p);
    const float m = highlight->margin;
    EXPECT_NEAR(drawn.min().x, -1 - m, 1e-4f);
    EXPECT_NEAR(drawn.max().y, 2 + m, 1e-4f);
    EXPECT_NEAR(drawn.max().z, 3 + m, 1e-4f);
    // Every edge of the box is on the line: each segment runs along one axis, and the segments
    // cover twelve different edges.
    std::vector<std::pair<Vector3, Vector3>> edges;
    for (std::size_t i = 1; i < points.size(); ++i) {
        const Vector3 d = points[i] - points[i - 1];
        const int axes = (std::fabs(d.x) > 1e-4f) + (std::fabs(d.y) > 1e-4f) + (std::fabs(d.z) > 1e-4f);
        EXPECT_EQ(axes, 1) << "segment " << i << " runs along one edge";
        const bool known = std::any_of(edges.begin(), edges.end(), [&](const auto& e) {
            return (e.first == points[i - 1] && e.second == points[i]) || (e.first == points[i] && e.second == points[i - 1]);
        });
        if (!known) edges.emplace_back(points[i - 1], points[i]);
    }
    EXPECT_EQ(edges.size(), 12u);

    s.selectElement(nullptr);
    ew.w.step(1);
    EXPECT_EQ(highlight->shownCount(), 0);
    EXPECT_FALSE(highlight->lines()[0]->activeSelf());
}

TEST(EditorSelectionTest, AViewportClickTakesTheNearestElementAndEmptyGroundClearsTheSelection) {
    EditorWorld ew;
    // The far element is made first, so a query that answers in making order meets it first.
    FakeElement* low = ew.element("Low", {0, 0, 0}, {4, 2, 4});
    FakeElement* high = ew.element("High", {0, 10, 0}, {4, 2, 4});
    ew.w.step(1);
    EditorViewportInput::clickAt(ew.screenOf({0, 0, 0}));
    ASSERT_EQ(ew.selection->selecteds.size(), 1u);
    EXPECT_EQ(ew.selection->selecteds.front().get(), high) << "the nearest hit along the ray";
    (void)low;

    EditorViewportInput::clickAt(ew.screenOf({30, 0, 30}));
    EXPECT_TRUE(ew.selection->selecteds.empty());
    EXPECT_EQ(ew.selection->getEditMode(), 0);
}

TEST(EditorHandlesTest, MoveRotateAndScaleDragsActOnTheSelection) {
    EditorWorld ew;
    FakeElement* e = ew.element("E", {0, 0, 0});
    ew.selection->selectElement(e);

    // A move arrow along x: dragging from its screen point to that of x = 5 moves the element 5 m.
    GameObject* h = ew.w.create("MoveX");
    h->transform()->setRotation(Quaternion::fromToRotation(Vector3::up(), Vector3::right()));
    auto* move = h->addComponent<EditorMoveHandle>();
    move->beginAt(ew.screenOf({0, 0, 0}));
    move->dragTo(ew.screenOf({5, 0, 0}));
    move->endAt(ew.screenOf({5, 0, 0}));
    EXPECT_LT(Vector3::distance(e->transform()->position(), {5, 0, 0}), 1e-3f);

    // An arrow that points at the camera (straight up under a camera looking down) ignores the drag:
    // the element stays, with no NaN in its pose.
    GameObject* up = ew.w.create("MoveY");
    auto* moveUp = up->addComponent<EditorMoveHandle>();
    moveUp->beginAt(ew.screenOf({5, 0, 0}));
    moveUp->dragTo(ew.screenOf({9, 0, 3}));
    EXPECT_TRUE(finite(e->transform()->position()));
    EXPECT_LT(Vector3::distance(e->transform()->position(), {5, 0, 0}), 1e-3f);

    // A ring about y through the element: a quarter turn on screen turns it 90 degrees about y.
    GameObject* ring = ew.w.create("RotY");
    ring->transform()->setPosition({5, 0, 0});
    auto* rot = ring->addComponent<RotateHandle>();
    rot->beginAt(ew.screenOf({8, 0, 0}));
    rot->dragTo(ew.screenOf({5, 0, 3}));
    EXPECT_NEAR(Quaternion::angle(e->transform()->rotation(), Quaternion::angleAxis(-90, Vector3::up())), 0.0f, 0.5f);
    EXPECT_LT(Vector3::distance(e->transform()->position(), {5, 0, 0}), 1e-3f) << "the pivot is the element itself";

    // A scale arrow along world z: pulling from 2 m to 4 m along it doubles the element's scale on the
    // axis that lies along z; starting at the centre gives no factor and is ignored.
    e->transform()->setRotation(Quaternion::identity());
    GameObject* sh = ew.w.create("ScaleZ");
    sh->transform()->setPositionAndRotation({5, 0, 0}, Quaternion::fromToRotation(Vector3::up(), Vector3::forward()));
    auto* scale = sh->addComponent<ScaleHandle>();
    scale->beginAt(ew.screenOf({5, 0, 2}));
    scale->dragTo(ew.screenOf({5, 0, 4}));
    EXPECT_LT(Vector3::distance(e->transform()->localScale(), {1, 1, 2}), 1e-3f);
    scale->beginAt(ew.screenOf({5, 0, 0}));
    scale->dragTo(ew.screenOf({5, 0, 6}));
    EXPECT_TRUE(finite(e->transform()->localScale()));
    EXPECT_LT(Vector3::distance(e->transform()->localScale(), {1, 1, 2}), 1e-3f);
}

// The gizmo's handles as the editor builds them (each handle's up along its axis, the rings turning
// about their axis through the gizmo's root), seen at a slant so that no axis points at the camera:
// on each axis a move drag of 3 m moves the element about 3 m along it and only along it, a ring drag
// of a quarter turn about it turns the element a quarter turn about it, and a scale drag from 2 m to
// 4 m along it about doubles the element's scale along it only.
TEST(EditorHandlesTest, EachAxisMovesRotatesAndScalesAlongItself) {
    EditorWorld ew;
    ew.camera->transform()->setPositionAndRotation({18, 22, -26}, Quaternion::lookRotation(Vector3(-18, -22, 26).normalized()));
    FakeElement* e = ew.element("E", {0, 0, 0});
    ew.selection->selectElement(e);
    GameObject* root = ew.w.create("Gizmo");
    struct Axis {
        const char* name;
        Vector3 axis, across;
    };
    for (const Axis& a : {Axis{"X", {1, 0, 0}, {0, 0, 1}}, Axis{"Y", {0, 1, 0}, {1, 0, 0}}, Axis{"Z", {0, 0, 1}, {1, 0, 0}}}) {
        SCOPED_TRACE(a.name);
        e->transform()->setPositionAndRotation({}, Quaternion::identity());
        e->transform()->setLocalScale({1, 1, 1});
        GameObject* h = GameObject::create(a.name, root->transform());
        h->transform()->setLocalRotation(Quaternion::fromToRotation(Vector3::up(), a.axis));

        auto* move = h->addComponent<EditorMoveHandle>();
        move->beginAt(ew.screenOf({}));
        move->dragTo(ew.screenOf(a.axis * 3.0f));
        move->endAt(ew.screenOf(a.axis * 3.0f));
        // Exactly along the axis; the length as the handle's pixels per metre read it (the view's
        // perspective shortens the far end a little).
        const Vector3 moved = e->transform()->position();
        EXPECT_LT(Vector3::distance(moved, a.axis * Vector3::dot(moved, a.axis)), 1e-4f);
        EXPECT_NEAR(Vector3::dot(moved, a.axis), 3.0f, 0.15f);
        e->transform()->setPosition({});

        auto* ring = h->addComponent<RotateHandle>();
        ring->center = root;
        ring->plane = a.axis;
        const Vector3 from = a.across * 3.0f, to = Quaternion::angleAxis(90, a.axis) * from;
        ring->beginAt(ew.screenOf(from));
        ring->dragTo(ew.screenOf(to));
        ring->endAt(ew.screenOf(to));
        EXPECT_NEAR(Quaternion::angle(e->transform()->rotation(), Quaternion::angleAxis(90, a.axis)), 0.0f, 0.5f);
        EXPECT_LT(Vector3::distance(e->transform()->position(), {}), 1e-3f) << "turned about its own place";
        e->transform()->setRotation(Quaternion::identity());

        auto* scale = h->addComponent<ScaleHandle>();
        scale->beginAt(ew.screenOf(a.axis * 2.0f));
        scale->dragTo(ew.screenOf(a.axis * 4.0f));
        scale->endAt(ew.screenOf(a.axis * 4.0f));
        const Vector3 scaled = e->transform()->localScale();
        EXPECT_LT(Vector3::distance(scaled - a.axis * Vector3::dot(scaled, a.axis), Vector3(1, 1, 1) - a.axis), 1e-4f)
            << "the other axes keep their scale";
        EXPECT_NEAR(Vector3::dot(scaled, a.axis), 2.0f, 0.1f);
    }
}

// A landmark point in the editor carries a select point (a copy of "Editor/LandmarkPoint") pointed at
// it, shown only while the landmark's element is selected; a click on it selects the landmark, which
// keeps the element selected and puts the gizmo on the landmark.
TEST(EditorOptionsTest, ALandmarksSelectPointShowsWithItsElementAndSelectsTheLandmark) {
    EditorWorld ew;
    GameObject* gizmo = ew.w.create("Gizmo");
    ew.selection->arrows = gizmo;
    FakeElement* house = ew.element("House", {10, 0, 0});
    house->pivot = false;
    GameObject* spot = GameObject::create("Door", house->transform());
    spot->transform()->setLocalPosition({0, 0, 5});
    auto* landmark = spot->addComponent<LandmarkPoint>();
    ew.w.step(2);
    ASSERT_TRUE(landmark->selectPoint);
    EXPECT_EQ(landmark->selectPoint->transform()->parent(), spot->transform());
    EXPECT_FALSE(landmark->selectPoint->activeSelf()) << "hidden while its element is not selected";
    EXPECT_EQ(landmark->ownerElement(), house);
    LandmarkHandle* handle = nullptr;
    LandmarkTarget* pointed = nullptr;
    for (const auto& c : landmark->selectPoint->components())
        if ((handle = dynamic_cast<LandmarkHandle*>(c.get()))) break;
    ASSERT_NE(handle, nullptr);

    ew.selection->selectElement(house);
    ew.w.step(1);
    EXPECT_TRUE(landmark->selectPoint->activeSelf());
    EXPECT_FALSE(ew.selection->gizmoShown()) << "the house is no pivot object";
    landmark->selectLandmark();
    EXPECT_EQ(ew.selection->selectedLandmark.get(), landmark);
    EXPECT_TRUE(ew.selection->isSelected(house));
    EXPECT_TRUE(ew.selection->gizmoShown());
    EXPECT_LT(Vector3::distance(gizmo->transform()->position(), {10, 0, 5}), 1e-4f);
    pointed = dynamic_cast<LandmarkTarget*>(landmark);
    pointed->moveBy({2, 0, 0});
    EXPECT_LT(Vector3::distance(gizmo->transform()->position(), {12, 0, 5}), 1e-4f) << "the gizmo follows it";

    ew.selection->selectElement(nullptr);
    ew.w.step(1);
    EXPECT_FALSE(landmark->selectPoint->activeSelf());
    EXPECT_EQ(ew.selection->selectedLandmark.get(), nullptr);
}

// An element's own handle: a click selects the element, a left drag moves it over the level plane at
// its height (a pointer above the horizon leaves it), in scale mode scales it evenly; the height
// reads with two decimals.
TEST(EditorHandlesTest, AnElementsOwnHandleSelectsMovesAndScalesIt) {
    EditorWorld ew;
    FakeElement* a = ew.element("A", {0, 2, 0});
    auto* handle = a->gameObject()->addComponent<EditorTransformHandle>();
    handle->o = a;
    EXPECT_EQ(EditorTransformHandle::heightLabel(3.5f), "3.50");
    EXPECT_EQ(EditorTransformHandle::heightLabel(-0.25f), "-0.25");

    PointerEventData click;
    click.button = PointerEventData::InputButton::Left;
    handle->onPointerClick(click);
    ASSERT_EQ(ew.selection->selecteds.size(), 1u);
    EXPECT_EQ(ew.selection->selecteds.front().get(), a);

    handle->beginAt(ew.screenOf({0, 2, 0}));
    handle->dragTo(ew.screenOf({5, 2, 3}));
    const Vector3 moved = a->transform()->position();
    EXPECT_NEAR(moved.x, 5, 0.05f);
    EXPECT_NEAR(moved.y, 2, 1e-4f) << "it keeps its height";
    EXPECT_NEAR(moved.z, 3, 0.05f);
    handle->endAt(ew.screenOf({5, 2, 3}));

    // Seen from the side, a pointer above the horizon meets the plane behind the camera.
    ew.camera->transform()->setPositionAndRotation({5, 3, -20}, Quaternion::identity());
    handle->beginAt(ew.screenOf({5, 2, 3}));
    handle->dragTo({ew.screenOf({5, 2, 3}).x, float(ew.camera->pixelHeight()) - 1.0f});
    EXPECT_TRUE(finite(a->transform()->position()));
    EXPECT_NEAR(a->transform()->position().z, 3, 0.05f) << "the element stays";
    handle->endAt({});
    ew.camera->transform()->setPositionAndRotation({0, 50, 0}, Quaternion::euler(90, 0, 0));

    ew.selection->setGizmoMode(2);
    const Vector2 centre = ew.screenOf(a->transform()->position());
    handle->beginAt(centre + Vector2(10, 0));
    handle->dragTo(centre + Vector2(20, 0));
    EXPECT_NEAR(a->transform()->localScale().x, 2.0f, 1e-3f);
    EXPECT_NEAR(a->transform()->localScale().z, 2.0f, 1e-3f);
    handle->endAt({});
    // Begun on the centre: no distance to scale by, nothing changes.
    handle->beginAt(centre);
    handle->dragTo(centre + Vector2(30, 0));
    EXPECT_NEAR(a->transform()->localScale().y, 2.0f, 1e-3f);
}

// The free-fly camera: W/A/S/D along its view by the frame time, the look axes turn it, the pitch
// stays within a quarter turn; the driven camera takes the pose.
TEST(EditorCameraTest, TheFreeFlyCameraFliesAlongItsViewAndHoldsThePitch) {
    test::TestWorld w;
    GameObject* rig = w.create("Fly");
    GameObject* cam = w.create("FlyView");
    auto* fly = rig->addComponent<FreeFlyCamera>();
    fly->setEnabled(false);  // stepped by hand
    fly->camera = cam;
    fly->flySpeed = 2.0f;
    w.input().pressKey(KeyCode::W);
    w.step(1);
    fly->step(0.5f, Vector3::zero());
    w.input().releaseKey(KeyCode::W);
    w.step(1);
    EXPECT_NEAR(rig->transform()->position().z, 1.0f, 1e-4f);
    fly->step(0.1f, {30, 0, 0});
    EXPECT_NEAR(fly->yaw, 30.0f, 1e-4f);
    EXPECT_NEAR(rig->transform()->forward().x, std::sin(30.0f * 3.14159265f / 180.0f), 1e-3f);
    fly->step(0.1f, {0, 500, 0});
    EXPECT_FLOAT_EQ(fly->pitch, -90.0f) << "the pitch holds at a quarter turn";
    EXPECT_NEAR(rig->transform()->forward().y, 1.0f, 1e-3f);
    EXPECT_EQ(cam->transform()->position(), rig->transform()->position());
    EXPECT_NEAR(Quaternion::angle(cam->transform()->rotation(), rig->transform()->rotation()), 0.0f, 1e-3f);
}

TEST(EditorHandlesTest, OtherButtonsAndTerrainModeGoToTheCamera) {
    EditorWorld ew;
    FakeElement* e = ew.element("E", {0, 0, 0});
    auto* rig = ew.w.create("Rig")->addComponent<EditorCamera>();
    ew.selection->selectElement(e);
    GameObject* h = ew.w.create("MoveX");
    h->transform()->setRotation(Quaternion::fromToRotation(Vector3::up(), Vector3::right()));
    auto* move = h->addComponent<EditorMoveHandle>();

    PointerEventData right;
    right.button = PointerEventData::InputButton::Right;
    right.position = ew.screenOf({0, 0, 0});
    move->onBeginDrag(right);
    right.delta = {10, 0};
    right.position = right.position + right.delta;
    move->onDrag(right);
    move->onEndDrag(right);
    EXPECT_EQ(e->transform()->position(), Vector3(0, 0, 0)) << "a right drag moves the camera, not the selection";
    EXPECT_LT(rig->transform()->position().x, -1.0f) << "the rig panned";

    // Terrain mode: a left drag on the handle leaves the selection alone as well.
    ew.selection->setEditMode(2);
    ew.selection->selecteds.emplace_back(e);  // as if kept across the switch
    PointerEventData left;
    left.position = ew.screenOf({0, 0, 0});
    move->onBeginDrag(left);
    left.position = ew.screenOf({5, 0, 0});
    move->onDrag(left);
    move->onEndDrag(left);
    EXPECT_EQ(e->transform()->position(), Vector3(0, 0, 0));
}

// A road's own handle: a left click selects its road, except in terrain mode; a right drag moves
// the camera; a left drag moves nothing.
TEST(EditorHandlesTest, ARoadsHandleSelectsItsRoadAndPassesOtherDragsToTheCamera) {
    EditorWorld ew;
    FakeElement* road = ew.element("Road", {0, 0, 0});
    auto* rig = ew.w.create("Rig")->addComponent<EditorCamera>();
    GameObject* h = ew.w.create("RoadHandle");
    auto* proxy = h->addComponent<EditorObjectPointerProxy>();
    proxy->o = road;

    PointerEventData left;
    left.position = ew.screenOf({0, 0, 0});
    ew.selection->setEditMode(2);
    proxy->onPointerClick(left);
    EXPECT_TRUE(ew.selection->selecteds.empty()) << "terrain mode: a click selects nothing";
    ew.selection->setEditMode(0);
    proxy->onPointerClick(left);
    ASSERT_EQ(ew.selection->selecteds.size(), 1u);
    EXPECT_EQ(ew.selection->selecteds.front().get(), road);

    const Vector3 before = rig->transform()->position();
    proxy->onBeginDrag(left);
    left.delta = {10, 0};
    proxy->onDrag(left);
    proxy->onEndDrag(left);
    EXPECT_EQ(rig->transform()->position(), before) << "a left drag does nothing here";
    EXPECT_EQ(road->transform()->position(), Vector3(0, 0, 0));
    PointerEventData right = left;
    right.button = PointerEventData::InputButton::Right;
    proxy->onBeginDrag(right);
    proxy->onDrag(right);
    proxy->onEndDrag(right);
    EXPECT_LT(rig->transform()->position().x, before.x - 1.0f) << "a right drag pans the camera";
}

TEST(EditorCameraTest, DragsScrollAndPinchMoveTheRigAndItSettlesAboveGroundButNotOnHandles) {
    EditorWorld ew;
    auto* rig = ew.w.create("Rig")->addComponent<EditorCamera>();
    rig->mouseRotateFactor = 0.5f;
    rig->mouseScrollFactor = 2.0f;

    PointerEventData e;
    e.button = PointerEventData::InputButton::Left;
    e.delta = {10, 4};
    rig->onDrag(e);
    EXPECT_LT(Vector3::distance(rig->transform()->position(), {-5, -2, 0}), 1e-4f) << "no brush: a left drag pans";

    rig->transform()->setPosition({0, 0, 0});
    e.button = PointerEventData::InputButton::Middle;
    e.delta = {20, 0};
    rig->onDrag(e);
    EXPECT_EQ(rig->transform()->position(), Vector3(0, 0, 0)) << "a middle drag turns";
    EXPECT_NEAR(Quaternion::angle(rig->transform()->rotation(), Quaternion::angleAxis(10, Vector3::up())), 0.0f, 0.1f);

    rig->transform()->setPositionAndRotation({0, 0, 0}, Quaternion::identity());
    e.scrollDelta = {0, 3};
    rig->onScroll(e);
    EXPECT_LT(Vector3::distance(rig->transform()->position(), {0, 0, 6}), 1e-4f);

    // Pinching the fingers 100 pixels apart in one step moves the rig forward by 10 x the factor.
    rig->transform()->setPosition({0, 0, 0});
    rig->twoFingerStep({100, 100}, {200, 100});
    rig->twoFingerStep({50, 100}, {250, 100});
    EXPECT_LT(Vector3::distance(rig->transform()->position(), {0, 0, 20}), 1e-3f);

    // Ground follow: one metre above the ground element, not on a handle floating above it.
    // The handle belongs to the ground element, so only its being a handle keeps it out.
    FakeElement* ground = ew.element("Ground", {0, -0.5f, 0}, {100, 1, 100});
    GameObject* handle = GameObject::create("Handle", ground->transform());
    handle->transform()->setPosition({0, 5, 0});
    handle->addComponent<BoxCollider>()->setSize({10, 1, 10});
    handle->addComponent<EditorMoveHandle>();
    ew.w.step(1);
    rig->transform()->setPosition({0, 20, 0});
    EXPECT_TRUE(rig->followGround());
    EXPECT_NEAR(rig->transform()->position().y, 1.0f, 1e-3f);
    // Far under the ground (more than 100 m): it comes up onto it instead of staying below, where
    // the view sees the ground from underneath, that is not at all.
    rig->transform()->setPosition({3, -400, 0});
    EXPECT_TRUE(rig->followGround());
    EXPECT_NEAR(rig->transform()->position().y, 1.0f, 1e-3f);
}

TEST(EditorCameraTest, ThePoseIsStoredInMapCoordinatesAndABadPoseKeepsTheRigWhereItIs) {
    EditorWorld ew;
    MapOrigin::setOffsetProvider([] { return Vector3D(1000, 0, 0); });
    auto* rig = ew.w.create("Rig")->addComponent<EditorCamera>();
    rig->transform()->setPositionAndRotation({10, 5, 20}, Quaternion::angleAxis(30, Vector3::up()));
    MemoryStream out;
    BinaryWriter w(out);
    rig->save(w, 1);
    const std::vector<std::uint8_t> bytes(out.bytes().begin(), out.bytes().end());
    ASSERT_EQ(bytes.size(), 28u);
    auto pose = EditorCamera::poseFromBytes(bytes);
    ASSERT_TRUE(pose);
    EXPECT_NEAR(pose->position.x, 1010.0, 1e-3);
    EXPECT_NEAR(pose->position.z, 20.0, 1e-3);

    // A NaN in the stored pose, or a cut section: nothing read, the rig stays.
    std::vector<std::uint8_t> bad = bytes;
    const float nan = std::nanf("");
    std::memcpy(bad.data() + 4, &nan, 4);
    EXPECT_FALSE(EditorCamera::poseFromBytes(bad));
    EXPECT_FALSE(EditorCamera::poseFromBytes(std::span<const std::uint8_t>(bytes.data(), 20)));
    // A rotation of huge components (their squares overflow a float) still reads as a unit one.
    std::vector<std::uint8_t> huge = bytes;
    for (int i = 3; i < 7; ++i) {
        const float big = i == 4 ? -3.0e38f : 2.0e38f;
        std::memcpy(huge.data() + 4 * i, &big, 4);
    }
    auto turned = EditorCamera::poseFromBytes(huge);
    ASSERT_TRUE(turned);
    const Quaternion q = turned->rotation;
    EXPECT_NEAR(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w, 1.0f, 1e-4f);
    rig->transform()->setPosition({1, 2, 3});
    MemoryStream in = MemoryStream::readOnly(bad);
    BinaryReader r(in);
    rig->loadPose(r, 1);
    EXPECT_EQ(rig->transform()->position(), Vector3(1, 2, 3));
    MapOrigin::setOffsetProvider(nullptr);
}

TEST(EditorOptionsTest, LandmarksKeepPositionAndRotationAndTextSignsClampTheirSize) {
    test::TestWorld w;
    GameObject* parent = w.create("Building");
    GameObject* g = GameObject::create("Spot", parent->transform());
    auto* l = g->addComponent<LandmarkPoint>();
    l->moveBy({3, 0, 4});
    l->beginRotate();
    l->rotateAround({3, 0, 4}, Vector3::up(), 90);
    l->beginScale();
    l->scaleBy({2, 2, 2});
    OptionProperties bag;
    l->save(bag);
    auto* back = w.create("Other")->addComponent<LandmarkPoint>();
    back->load(bag);
    back->apply();
    EXPECT_LT(Vector3::distance(back->transform()->localPosition(), {3, 0, 4}), 1e-4f);
    EXPECT_NEAR(Quaternion::angle(back->transform()->localRotation(), Quaternion::angleAxis(90, Vector3::up())), 0.0f, 0.1f);
    EXPECT_EQ(back->transform()->localScale(), Vector3(1, 1, 1)) << "the scale is not stored";

    auto* sign = w.create("Sign")->addComponent<TextSign>();
    sign->sizeMin = 10;
    sign->sizeMax = 20;
    sign->startFontSize = 25;
    OptionProperties none;
    none.put("text", std::string("Depot"));
    sign->load(none);
    EXPECT_EQ(sign->getFontSize(), 20) << "the start size clamped to the range";
    sign->apply();
    EXPECT_EQ(sign->shownText(), "Depot");
    OptionProperties saved;
    sign->save(saved);
    EXPECT_EQ(std::get<std::int32_t>(*saved.find("size")), -1);
    EXPECT_EQ(sign->getIcon(), OptionIcon::Text);
}
