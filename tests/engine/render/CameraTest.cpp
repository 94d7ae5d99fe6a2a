/*
 * Checks the camera's conversions between world, viewport and screen, its oblique projection, what
 * culling lets through and the order of the render steps. Cameras are placed in a TestWorld, and
 * culling is asked of its RenderSystem directly, so most results can be read without drawing a
 * frame. The last test turns on camera rendering for headless frames and follows one frame through
 * its listeners by way of a shared log.
 */
#include <gtest/gtest.h>

#include "engine/core/Layers.h"
#include "engine/render/Camera.h"
#include "engine/render/LODGroup.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {
// The game object owns the camera, so the returned pointer is good only until that object is
// destroyed. The object's name matters: the listener test expects it in "will:Cam".
Camera* makeCamera(test::TestWorld& w, Vector3 pos, Quaternion rot) {
    GameObject* g = w.create("Cam");
    g->transform()->setPositionAndRotation(pos, rot);
    return g->addComponent<Camera>();
}
void near(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(CameraTest, ScreenPointsAndRaysRoundTripInBothProjectionsWithAViewportRect) {
    test::TestWorld w;
    EXPECT_EQ(Screen::width(), 1280);
    EXPECT_EQ(Screen::height(), 720);
    struct Case {
        bool ortho;
        Rect rect;
    };
    // The rects are fractions of the 1280 x 720 screen: a width of 0.5 must come out as 640
    // pixels. A rect that is off centre exposes conversions that forget to add its origin.
    const Case cases[] = {{false, {0, 0, 1, 1}}, {false, {0.25f, 0.5f, 0.5f, 0.5f}}, {true, {0, 0, 1, 1}}, {true, {0.1f, 0.2f, 0.3f, 0.6f}}};
    for (const Case& c : cases) {
        Camera* cam = makeCamera(w, {3, 2, -10}, Quaternion::euler(10, 20, 0));
        cam->setOrthographic(c.ortho);
        cam->setOrthographicSize(8);
        cam->setRect(c.rect);
        Rect px = cam->pixelRect();
        EXPECT_NEAR(px.width, 1280 * c.rect.width, 1e-3);
        // The points lie ahead of the camera at different depths, so the depth kept in s.z is
        // really needed to find the way back to the world point.
        const Vector3 points[] = {{3, 2, 5}, {0, 0, 0}, {5, 4, 20}, {1, -2, 3}};
        for (Vector3 p : points) {
            Vector3 s = cam->worldToScreenPoint(p);
            // z is the distance along the view direction.
            EXPECT_NEAR(s.z, Vector3::dot(p - cam->transform()->position(), cam->transform()->forward()), 1e-3);
            near(cam->screenToWorldPoint(s), p, 2e-3f);
            Ray r = cam->screenPointToRay(s);
            // The length of the cross product with a unit direction is the point's distance from
            // the ray's line. Float error grows with the distance, so the tolerance does too.
            Vector3 toP = p - r.origin;
            // The ray passes through the point.
            EXPECT_NEAR(Vector3::cross(toP, r.direction).magnitude(), 0.0f, 2e-3f * std::max(1.0f, toP.magnitude()));
            Vector3 v = cam->worldToViewportPoint(p);
            near(cam->viewportToWorldPoint(v), p, 2e-3f);
        }
        // The centre of the camera's rect looks straight ahead.
        Vector3 centre = cam->transform()->position() + cam->transform()->forward() * 7.0f;
        Vector3 s = cam->worldToScreenPoint(centre);
        EXPECT_NEAR(s.x, px.x + px.width / 2, 1e-2);
        EXPECT_NEAR(s.y, px.y + px.height / 2, 1e-2);
        // Orthographic rays run parallel, so even the one through the corner of the rect points
        // straight ahead; in perspective it would lean outwards.
        if (c.ortho) near(cam->screenPointToRay({px.x, px.y, 0}).direction, cam->transform()->forward());
        // Destroyed at once, so that the cameras of earlier cases do not pile up in the one world.
        destroyImmediate(cam->gameObject());
    }
}

TEST(CameraTest, ObliqueProjectionPutsTheClipPlaneAtTheNearPlane) {
    test::TestWorld w;
    Camera* cam = makeCamera(w, {0, 1, 0}, Quaternion::identity());
    // A plane y = 0 in world space, seen from a camera at height 1: in camera space (OpenGL frame).
    Matrix4x4 v = cam->worldToCameraMatrix();
    // The normal is transformed as a direction, without the camera's position, but q as a point.
    // The fourth component makes n.x + d zero on the plane: here q becomes (0, -1, -5) and n stays
    // (0, 1, 0), so the plane is (0, 1, 0, 1).
    Vector3 n = v.multiplyVector({0, 1, 0}).normalized();
    Vector3 q = v.multiplyPoint3x4({0, 0, 5});
    Vector4 plane(n.x, n.y, n.z, -Vector3::dot(n, q));
    Matrix4x4 p = cam->calculateObliqueMatrix(plane);
    // The points lie at different depths and sides, since a plane that is right at one point may
    // still be tilted. In OpenGL clip space the near plane is where z / w equals -1.
    for (Vector3 world : {Vector3(0, 0, 5), Vector3(2, 0, 9), Vector3(-1, 0, 3)}) {
        Vector4 clip = p * Vector4(v.multiplyPoint3x4(world), 1.0f);
        EXPECT_NEAR(clip.z / clip.w, -1.0f, 1e-3) << "points on the plane lie on the near plane";
    }
    Vector4 below = p * Vector4(v.multiplyPoint3x4({0, -1, 5}), 1.0f);
    EXPECT_LT(below.z / below.w, -1.0f) << "points behind the plane are clipped";
    cam->setProjectionMatrix(p);
    EXPECT_TRUE(cam->hasCustomProjection());
    cam->resetProjectionMatrix();
    EXPECT_FALSE(cam->hasCustomProjection());
}

TEST(CameraTest, MainCameraCullingMaskFrustumAndLevelsOfDetail) {
    test::TestWorld w;
    Camera* other = makeCamera(w, {0, 0, -10}, Quaternion::identity());
    Camera* cam = makeCamera(w, {0, 0, -10}, Quaternion::identity());
    // With no camera tagged, main() gives the one made first; the tag then makes the later camera
    // win.
    EXPECT_EQ(Camera::main(), other);
    cam->gameObject()->setTag("MainCamera");
    EXPECT_EQ(Camera::main(), cam);

    int temp = LayerMask::nameToLayer("Temp");
    ASSERT_GE(temp, 0);
    GameObject* a = Primitives::create(PrimitiveType::Cube, "A");
    GameObject* b = Primitives::create(PrimitiveType::Cube, "B");
    b->setLayer(temp);
    GameObject* behind = Primitives::create(PrimitiveType::Cube, "Behind");
    behind->transform()->setPosition({0, 0, -30});
    auto& rs = w.runtime().system<RenderSystem>();
    // Culls afresh at each call, so it sees the mask, position and detail bias as they stand at
    // that moment.
    auto names = [&] {
        std::vector<std::string> out;
        for (Renderer* r : rs.cull(*cam)) out.push_back(r->gameObject()->name());
        return out;
    };
    EXPECT_EQ(names(), (std::vector<std::string>{"A", "B"}));
    cam->setCullingMask(LayerMask::getMask({"Temp"}));
    EXPECT_EQ(names(), std::vector<std::string>{"B"});
    cam->setCullingMask(~LayerMask::getMask({"Temp"}));
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    b->setActive(false);
    // A mask of -1 has each layer's bit set, so B is now missing because it is inactive and not
    // because of its layer.
    cam->setCullingMask(-1);
    EXPECT_EQ(names(), std::vector<std::string>{"A"});

    // A group of two levels: A close up, a far stand-in below half the screen height.
    GameObject* far = Primitives::create(PrimitiveType::Sphere, "Far");
    auto* lod = a->addComponent<LODGroup>();
    lod->setLODs({LOD(0.5f, {a->getComponent<Renderer>()}), LOD(0.05f, {far->getComponent<Renderer>()})});
    lod->setSize(1.0f);
    cam->transform()->setPosition({0, 0, -1.2f});
    EXPECT_EQ(names(), std::vector<std::string>{"A"});
    cam->transform()->setPosition({0, 0, -5});
    EXPECT_EQ(names(), std::vector<std::string>{"Far"});
    QualitySettings::setLodBias(4.0f);
    EXPECT_EQ(names(), std::vector<std::string>{"A"}) << "a higher bias keeps detail longer";
    // The bias is a global setting. It goes back to 1 both for the next check and for the tests
    // that follow.
    QualitySettings::setLodBias(1.0f);
    // From z = -200 the cube at z = -30 is in front of the camera. It belongs to no LODGroup, so
    // it shows however small it is, and B is still inactive.
    cam->transform()->setPosition({0, 0, -200});
    EXPECT_EQ(names(), std::vector<std::string>{"Behind"}) << "below the last level nothing of the group shows";
}

namespace {
// One component that listens to both kinds of step. The pointer must be set before a frame is
// drawn, since the hooks use it unchecked; the log itself belongs to the test. Camera and box each
// carry one, yet the expected log holds each step once: camera steps go to the camera's object and
// onWillRenderObject to the object drawn.
struct Hooks : public Cloneable<Hooks>, public CameraListener, public RenderObjectListener {
    std::vector<std::string>* log = nullptr;
    void onPreCull() override { log->push_back("preCull"); }
    void onPreRender() override { log->push_back("preRender"); }
    void onPostRender() override { log->push_back("postRender"); }
    void onWillRenderObject(Camera* c) override { log->push_back("will:" + c->gameObject()->name()); }
};
}  // namespace

TEST(CameraTest, RenderStepsReachListenersInOrderAndHeadlessFramesDrawNoCameras) {
    test::TestWorld w;
    std::vector<std::string> log;
    Camera* cam = makeCamera(w, {0, 0, -5}, Quaternion::identity());
    cam->gameObject()->addComponent<Hooks>()->log = &log;
    GameObject* box = Primitives::create(PrimitiveType::Cube);
    box->addComponent<Hooks>()->log = &log;
    // Records whether the camera passed in is also the current one while the listener runs. The
    // lambda refers to the local log, so it is removed by its id before the test ends.
    int pre = Camera::onPreCull().addListener([&](Camera* c) { log.push_back(c == Camera::current() ? "static:current" : "static"); });
    w.step(2);
    EXPECT_TRUE(log.empty()) << "headless frames draw no cameras";
    auto& rs = w.runtime().system<RenderSystem>();
    rs.setRenderCamerasHeadless(true);
    w.step();
    // The static listeners run before the components' preCull, and the box hears of its drawing
    // after culling but before preRender.
    EXPECT_EQ(log, (std::vector<std::string>{"static:current", "preCull", "will:Cam", "preRender", "postRender"}));
    EXPECT_EQ(rs.lastFrameStats().drawCalls, 1);
    EXPECT_EQ(rs.lastFrameStats().cameras, 1);
    EXPECT_TRUE(box->getComponent<Renderer>()->isVisible());
    EXPECT_EQ(Camera::current(), nullptr);
    Camera::onPreCull().removeListener(pre);
}
