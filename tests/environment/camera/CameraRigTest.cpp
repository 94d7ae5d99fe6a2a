// The camera rigs: one active at a time, the orbit's limits and collision search, the cab and
// on-foot views, the focus glide, the follow camera and the game camera's sound and fog.
#include <gtest/gtest.h>

#include "core/input/InputManager.h"
#include "core/persistence/GameSettings.h"
#include "engine/audio/AudioMixer.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/math/Bounds.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "environment/camera/CabSeatCamera.h"
#include "environment/camera/CameraGroupRegistry.h"
#include "environment/camera/FocusCamera.h"
#include "environment/camera/GameCamera.h"
#include "environment/camera/OnFootLookCamera.h"
#include "environment/camera/OrbitCamera.h"
#include "tests/support/TestWorld.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "environment/camera/CameraRig.h"
#include "environment/camera/FollowCamera.h"
#include "app/GameHosts.h"
#include "vehicles/unit/VehicleHost.h"
#include "core/runtime/HostRegistry.h"
#include "vehicles/unit/VehicleUnit.h"

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

namespace {

struct RigWorld {
    test::TestWorld w;
    InputManager* input = vehicle_test::inputManager();
    GameCamera* cam = GameCamera::getGameCamera();

    template <class T>
    T* rig(const char* name, Vector3 at = {}, engine::Transform* parent = nullptr) {
        GameObject* o = GameObject::create(name, parent);
        o->setActive(false);
        o->transform()->setPosition(at);
        return o->addComponent<T>();
    }
    void cameraInput(float yaw, float pitch, float zoom) {
        auto half = [&](const char* axis, float v) {
            input->setAxisValue(std::string(axis) + "+", v > 0 ? v : 0.0f);
            input->setAxisValue(std::string(axis) + "-", v < 0 ? -v : 0.0f);
        };
        half("CameraHorizontal", yaw);
        half("CameraVertical", pitch);
        half("CameraZoom", zoom);
    }
};

Vector3 camPos(RigWorld& r) { return r.cam->transform()->position(); }

// The box round a vehicle's solid colliders; `any` false when it has none.
engine::Bounds solidBounds(GameObject* vehicle, bool& any) {
    engine::Bounds shell;
    any = false;
    for (auto* c : vehicle->getComponentsInChildren<engine::Collider>())
        if (!c->isTrigger()) {
            if (!any) shell = c->bounds();
            else shell.encapsulate(c->bounds());
            any = true;
        }
    return shell;
}

// A starter tractor standing in the air, its own orbit camera active and reset behind it.
struct FollowedTruck {
    GameObject* truck = nullptr;
    VehicleUnit* unit = nullptr;
    OrbitCamera* orbit = nullptr;
    explicit FollowedTruck(RigWorld& r) {
        truck = vehicle_test::spawn("Tractor4x2", {0, 50, 0});
        if (!truck) return;
        r.w.step();
        unit = truck->getComponent<VehicleUnit>();
        if (!unit || !unit->viewCamera) return;
        orbit = unit->viewCamera->getComponent<OrbitCamera>();
        if (!orbit) return;
        CameraRig::activate(orbit->gameObject());
        orbit->resetView();
    }
};

}  // namespace

TEST(CameraRigTest, OneRigIsActiveAtATimeAndTheCameraKeepsItsWorldPoseOnTheSwitch) {
    RigWorld r;
    ASSERT_NE(r.cam, nullptr);
    auto* a = r.rig<CameraRig>("A", {1, 2, 3});
    auto* b = r.rig<CameraRig>("B", {-4, 0, 0});
    EXPECT_TRUE(CameraRig::activate(a->gameObject()));
    EXPECT_EQ(CameraRig::actual, a);
    r.cam->transform()->setParent(a->transform(), false);
    r.cam->transform()->setLocalPosition({0, 1, 0});
    EXPECT_TRUE(CameraRig::activate(b->gameObject()));
    EXPECT_EQ(CameraRig::actual, b);
    EXPECT_FALSE(a->gameObject()->activeSelf());
    EXPECT_EQ(r.cam->transform()->parent(), nullptr);
    EXPECT_NEAR((camPos(r) - Vector3(1, 3, 3)).magnitude(), 0.0f, 1e-5f);
    EXPECT_TRUE(r.w.logContains("Enable: B"));
    EXPECT_TRUE(r.w.logContains("Disable: A"));
    // Through the vehicles' seam as well; an object without a rig falls back to switching objects.
    installGameHosts();
    host<VehicleHost>().activateCameraRig(a->gameObject());
    EXPECT_EQ(CameraRig::actual, a);
    EXPECT_FALSE(b->gameObject()->activeSelf());
    EXPECT_FALSE(CameraRig::activate(GameObject::create("Plain")));
    EXPECT_EQ(host<VehicleHost>().gameCamera(), r.cam->getCameraComponent());
    b->gameObject()->setActive(true);
    a->gameObject()->setActive(false);
    EXPECT_EQ(CameraRig::actual, b);
}

TEST(CameraRigTest, TheOrbitClampsZoomAndPitchButNotYawAndKeepsItsCompassWithNotAlign) {
    RigWorld r;
    GameObject* target = r.w.create("Target");
    auto* orbit = OrbitCamera::create(target->transform(), 2.0f, 10.0f);
    orbit->minTargetDistance = 5.0f;
    orbit->maxTargetDistance = 20.0f;
    CameraRig::activate(orbit->gameObject());
    orbit->resetView();
    r.w.step();
    EXPECT_NEAR((camPos(r) - orbit->anchor()->position()).magnitude(), 10.0f, 1e-3f);
    EXPECT_LT(camPos(r).z, 0.0f) << "behind the target";
    r.cameraInput(0, 0, 1);  // 10 per frame
    r.w.step(5);
    EXPECT_EQ(orbit->targetDistance, 5.0f);
    r.cameraInput(0, 0, -1);
    r.w.step(5);
    EXPECT_EQ(orbit->targetDistance, 20.0f);
    r.cameraInput(0, -1, 0);
    r.w.step(100);
    EXPECT_EQ(orbit->rotationY, orbit->maxAngle);
    r.cameraInput(1, 0, 0);
    r.w.step(200);  // 2.5 degrees a frame
    EXPECT_NEAR(orbit->rotationX, 500.0f, 1e-2f);
    r.cameraInput(0, 0, 0);

    // The target turns: aligned, the view turns with it; with notAlign it keeps its compass.
    orbit->setOrbit(0, 10, 10);
    r.w.step();
    Vector3 before = camPos(r);
    target->transform()->setRotation(Quaternion::euler(0, 90, 0));
    r.w.step();
    EXPECT_GT((camPos(r) - before).magnitude(), 5.0f);
    orbit->notAlign = true;
    r.w.step();
    Vector3 fixedView = camPos(r);
    target->transform()->setRotation(Quaternion::euler(0, 200, 0));
    r.w.step();
    EXPECT_NEAR((camPos(r) - fixedView).magnitude(), 0.0f, 1e-3f);
    EXPECT_NEAR((fixedView - before).magnitude(), 0.0f, 1e-3f);
}

TEST(CameraRigTest, AWallBetweenTheTargetAndTheCameraPullsTheCameraToItsNearSide) {
    RigWorld r;
    GameObject* target = r.w.create("Target");
    target->transform()->setPosition({0, 20, 0});  // far above anything the overlap test could touch
    auto* orbit = OrbitCamera::create(target->transform(), 0.0f, 13.0f);
    orbit->radius = 0.5f;
    orbit->radiusCorrection = 0.1f;
    orbit->startAngleY = 0.0f;
    CameraRig::activate(orbit->gameObject());
    orbit->resetView();
    r.w.step();
    EXPECT_NEAR(camPos(r).z, -13.0f, 1e-3f);
    EXPECT_EQ(orbit->lastRaises(), 0);
    // A thin wall across the view at z = -6 (its near face at -5.9).
    GameObject* wall = r.w.create("Wall");
    wall->transform()->setPosition({0, 20, -6});
    wall->addComponent<engine::BoxCollider>()->setSize({20, 20, 0.2f});
    r.w.step();
    float z = camPos(r).z;
    EXPECT_GT(z, -5.9f);
    EXPECT_LT(z, -5.0f) << "at the wall, not in front of the target";
    // A wall on a layer the camera ignores does not pull it.
    wall->setLayer(engine::LayerMask::nameToLayer("Entity"));
    r.w.step();
    EXPECT_NEAR(camPos(r).z, -13.0f, 1e-3f);
}

TEST(CameraRigTest, ACameraPointInsideGeometryRaisesThePitchUntilClear) {
    RigWorld r;
    GameObject* target = r.w.create("Target");
    target->transform()->setPosition({0, 1, 0});
    vehicle_test::ground();
    auto* orbit = OrbitCamera::create(target->transform(), 0.0f, 10.0f);
    orbit->startAngleY = -10.0f;  // the camera point below the ground's reach
    orbit->radius = 1.0f;
    orbit->radiusCorrection = 0.0f;
    CameraRig::activate(orbit->gameObject());
    orbit->resetView();
    r.w.step();
    EXPECT_GT(orbit->lastRaises(), 0);
    EXPECT_LE(orbit->lastRaises(), OrbitCamera::maxAttempts);
    // Each frame raises at most 32 steps; a few frames settle on the edge of clear (1 m up).
    r.w.step(20);
    EXPECT_NEAR(camPos(r).y, 1.0f, 0.05f);
    EXPECT_FALSE(engine::PhysicsWorld::get().checkSphere(camPos(r), 0.97f));
}

TEST(CameraRigTest, TheCabViewWidensPitchLookingBackAndFollowsTheSeatSettings) {
    for (auto [yaw, extra] : {std::pair{-100.0f, 20.0f}, {-120.0f, 45.0f}, {-90.0f, 0.0f}, {30.0f, 0.0f}})
        EXPECT_NEAR(CabSeatCamera::extraPitch(yaw), extra, 1e-4f) << yaw;

    RigWorld r;
    auto* settings = r.w.create("Settings")->addComponent<GameSettings>();
    settings->setValue("Seat_X", PropertyValue(2.0f));
    settings->setValue("Seat_Y", PropertyValue(1.0f));
    GameObject* seat = r.w.create("Vehicle");
    auto* cab = r.rig<CabSeatCamera>("Cab", {0, 2, 0}, seat->transform());
    CameraRig::activate(cab->gameObject());
    cab->resetView();
    r.w.step();
    EXPECT_EQ(r.cam->transform()->parent(), cab->head());
    EXPECT_NEAR((cab->head()->position() - Vector3(0, 2.1f, 0.1f)).magnitude(), 0.0f, 1e-4f);
    EXPECT_NEAR((camPos(r) - Vector3(0, 2.1f, 0.1f)).magnitude(), 0.0f, 1e-4f);
    // Looking back over the left shoulder: yaw clamps at its limit, pitch gets the extra range.
    cab->minAngleX = -120.0f;
    r.cameraInput(-1, 1, 0);
    r.w.step(100);
    EXPECT_EQ(cab->yaw, -120.0f);
    EXPECT_EQ(cab->pitch, cab->maxAngleY + 45.0f);
}

TEST(CameraRigTest, TheOnFootViewClampsPitchAndTurnsTheBodyWithTheYaw) {
    RigWorld r;
    GameObject* body = r.w.create("Body");
    auto* look = r.rig<OnFootLookCamera>("Look", {0, 1.6f, 0}, body->transform());
    CameraRig::activate(look->gameObject());
    look->resetView();
    r.cameraInput(1, 1, 0);
    r.w.step(100);
    EXPECT_EQ(look->angleY, OnFootLookCamera::pitchLimit);
    EXPECT_GT(Vector3::dot(look->transform()->forward(), Vector3::up()), 0.99f);
    EXPECT_EQ(r.cam->transform()->parent(), look->transform());
    // The body has no Player: it keeps its rotation; syncing from a pose reads the angles back.
    r.cameraInput(0, 0, 0);
    look->transform()->setRotation(Quaternion::euler(-30, 45, 0));
    look->syncFromTransform();
    EXPECT_NEAR(look->angleX, 45.0f, 1e-3f);
    EXPECT_NEAR(look->angleY, 30.0f, 1e-3f);
    r.w.step();
    EXPECT_GT(Quaternion::dot(look->transform()->rotation(), Quaternion::euler(-30, 45, 0)), 0.9999f);
}

TEST(CameraRigTest, TheFocusCameraGlidesInRealTimeAndHandsTheViewBackAfterTheReturn) {
    RigWorld r;
    auto* home = r.rig<CameraRig>("Home", {0, 0, 0});
    CameraRig::activate(home->gameObject());
    r.cam->transform()->setPositionAndRotation({0, 0, 0}, Quaternion::identity());
    FocusCamera* focus = FocusCamera::get();
    ASSERT_NE(focus, nullptr);
    EXPECT_FALSE(focus->gameObject()->activeSelf());
    engine::Time::setTimeScale(0.0f);  // a stopped game: the glide still runs
    focus->focusOn({10, 0, 0}, Quaternion::euler(0, 90, 0));
    EXPECT_EQ(CameraRig::actual, focus);
    EXPECT_FALSE(home->gameObject()->activeSelf());
    EXPECT_EQ(focus->savedRig(), home);
    r.w.stepSeconds(0.5);
    EXPECT_GT(camPos(r).x, 2.0f);
    EXPECT_LT(camPos(r).x, 8.0f);
    r.w.stepSeconds(0.6);
    EXPECT_NEAR(camPos(r).x, 10.0f, 1e-4f);
    // A second focus retargets and keeps the first saved rig.
    focus->focusOn({10, 5, 0}, Quaternion::identity());
    r.w.stepSeconds(1.1);
    EXPECT_NEAR(camPos(r).y, 5.0f, 1e-4f);
    focus->release();
    r.w.stepSeconds(0.5);
    focus->release();  // ignored while returning
    EXPECT_TRUE(focus->isReturning());
    EXPECT_EQ(CameraRig::actual, focus) << "the saved rig comes back only at the end";
    r.w.stepSeconds(0.6);
    EXPECT_EQ(CameraRig::actual, home);
    EXPECT_FALSE(focus->gameObject()->activeSelf());
    EXPECT_NEAR(camPos(r).magnitude(), 0.0f, 1e-4f);
    engine::Time::setTimeScale(1.0f);
}

TEST(CameraRigTest, TheFollowCameraTrailsItsTarget) {
    RigWorld r;
    GameObject* target = r.w.create("Target");
    target->transform()->setPositionAndRotation({5, 0, 5}, Quaternion::euler(0, 90, 0));
    auto* follow = r.w.create("Follow")->addComponent<FollowCamera>();
    follow->target = target->transform();
    follow->distance = 6.0f;
    follow->height = 2.0f;
    r.w.stepSeconds(10.0);
    Vector3 at = follow->transform()->position();
    EXPECT_NEAR((at - Vector3(-1, 2, 5)).magnitude(), 0.0f, 0.05f);
    Vector3 look = (Vector3(5, 1, 5) - at).normalized();
    EXPECT_GT(Vector3::dot(follow->transform()->forward(), look), 0.999f);
}

TEST(CameraRigTest, TheGameCameraSilencesStoppedTimeAndMufflesInsideAndTiesFogToItsFarClip) {
    RigWorld r;
    auto mixer = engine::AudioMixer::create("Test");
    r.cam->mixer = mixer->master();
    r.cam->mixerInsideCutoff = 1000.0f;
    r.cam->mixerOutsideCutoff = 22000.0f;
    r.cam->getCameraComponent()->setFarClipPlane(800.0f);
    r.w.step(3);
    float value = 0;
    ASSERT_TRUE(mixer->getFloat("Volume", value));
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(engine::RenderSettings::fogStartDistance(), 400.0f);
    EXPECT_EQ(engine::RenderSettings::fogEndDistance(), 800.0f);
    ASSERT_TRUE(mixer->getFloat("Cutoff", value));
    EXPECT_EQ(value, 22000.0f);
    GameObject* shell = r.w.create("Shell");
    shell->setLayer(engine::LayerMask::nameToLayer("Extern"));
    shell->addComponent<engine::BoxCollider>()->setSize({4, 4, 4});
    r.w.step(3);
    ASSERT_TRUE(mixer->getFloat("Cutoff", value));
    EXPECT_EQ(value, 1000.0f);
    engine::Time::setTimeScale(0.0f);
    r.w.step();
    ASSERT_TRUE(mixer->getFloat("Volume", value));
    EXPECT_EQ(value, -80.0f);
    engine::Time::setTimeScale(1.0f);
}

TEST(CameraRigTest, NamedGroupCamerasAreFoundByNameAndALaterOneReplacesTheEarlier) {
    test::TestWorld w;
    EXPECT_EQ(CameraGroupRegistry::findGroupCamera("Preview"), nullptr);
    auto make = [&](const char* name) {
        GameObject* o = w.create(name);
        o->setActive(false);
        auto* cam = o->addComponent<engine::Camera>();
        o->addComponent<CameraGroupRegistry>()->group = "Preview";
        o->setActive(true);
        return cam;
    };
    engine::Camera* first = make("First");
    EXPECT_EQ(CameraGroupRegistry::findGroupCamera("Preview"), first);
    engine::Camera* second = make("Second");
    EXPECT_EQ(CameraGroupRegistry::findGroupCamera("Preview"), second);
    engine::destroyImmediate(second->gameObject());
    EXPECT_EQ(CameraGroupRegistry::findGroupCamera("Preview"), nullptr);
    EXPECT_EQ(CameraGroupRegistry::findGroupCamera("Other"), nullptr);
}

// A camera point inside the followed truck is moved out of it, never pulled in towards the anchor.
TEST(CameraRigTest, ACameraPointInsideTheFollowedVehicleLeavesItAwayFromTheAnchor) {
    RigWorld r;
    FollowedTruck t(r);
    ASSERT_TRUE(t.orbit);
    GameObject* truck = t.truck;
    OrbitCamera* orbit = t.orbit;
    EXPECT_EQ(orbit->followed(), t.unit);
    // Turned round to look back at the anchor from the truck's middle.
    float toMiddle = Vector3::distance(orbit->anchor()->position(), truck->transform()->position() + Vector3(0, 3.6f, 0));
    orbit->setOrbit(180.0f, 0.0f, toMiddle);
    r.w.step();
    bool any = false;
    const engine::Bounds shell = solidBounds(truck, any);
    ASSERT_TRUE(any);
    Vector3 at = camPos(r);
    EXPECT_FALSE(shell.contains(at)) << "outside the truck";
    // Its own truck never pulls the camera in towards the anchor, as an obstacle would.
    EXPECT_GE(Vector3::distance(at, orbit->anchor()->position()), toMiddle - 0.05f);
    EXPECT_GT(orbit->lastRaises(), 0) << "lifted clear of the cab";
}

// Following a truck, the camera still keeps out of what stands between the truck and it: a wall
// across the view behind the truck pulls the camera to the wall's near side.
TEST(CameraRigTest, AWallBehindTheFollowedTruckPullsTheCameraInFrontOfIt) {
    RigWorld r;
    FollowedTruck t(r);
    ASSERT_TRUE(t.orbit);
    GameObject* truck = t.truck;
    OrbitCamera* orbit = t.orbit;
    r.w.step();
    const Vector3 anchor = orbit->anchor()->position();
    const Vector3 open = camPos(r);
    const float reach = Vector3::distance(anchor, open);
    ASSERT_GT(reach, 6.0f);
    bool any = false;
    const engine::Bounds shell = solidBounds(truck, any);
    ASSERT_TRUE(any);
    ASSERT_FALSE(shell.contains(open)) << "the open view is outside the truck";
    // A wall square to the view, four fifths of the way out.
    const Vector3 dir = (open - anchor).normalized();
    const float wallAt = reach * 0.8f;
    GameObject* wall = r.w.create("Wall");
    wall->transform()->setPositionAndRotation(anchor + dir * wallAt, Quaternion::lookRotation(dir, Vector3::up()));
    wall->addComponent<engine::BoxCollider>()->setSize({30, 30, 0.2f});
    r.w.step();
    const float now = Vector3::distance(orbit->anchor()->position(), camPos(r));
    EXPECT_LT(now, wallAt - 0.1f) << "in front of the wall, not behind it";
    // Its sphere touches the wall's near face (the wall is 0.2 m thick).
    EXPECT_GT(now, wallAt - 0.1f - orbit->radius - 0.5f) << "at the wall, not pulled further in";
}
