// Interactables (doors, carried objects), lamp flares, wheel spray, mirrors.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/support/FakeHosts.h"
#include "core/input/InputManager.h"
#include "core/persistence/GameSettings.h"
#include "core/persistence/ObjectStateStore.h"
#include "core/runtime/TimeSlicedUpdater.h"
#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/render/RenderTexture.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/ui/RawImage.h"
#include "tests/support/TestWorld.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/parts/AnimatedDoor.h"
#include "vehicles/parts/CarriedObject.h"
#include "vehicles/parts/LightFlare.h"
#include "vehicles/parts/MirrorCamera.h"
#include "vehicles/parts/MirrorView.h"
#include "vehicles/parts/WheelSpray.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleHost.h"
#include "core/runtime/HostRegistry.h"

using namespace engine;

namespace {

// Stores each action with its value appended, so emitting "door" with 1 is heard as "door1".
class Knock : public Cloneable<Knock, InteractableBase> {
public:
    std::vector<std::string> heard;
    void onInteract(std::string_view action, int value) override { heard.push_back(std::string(action) + std::to_string(value)); }
};

// A door whose leaf turns 90 degrees in one second.
AnimatedDoor* door(GameObject* parent, std::string state) {
    // The Animator sits on the hinge and its clips find the leaf by child name, so "Leaf" here has
    // to match the path given to setCurve.
    GameObject* hinge = GameObject::create("Door", parent->transform());
    GameObject::create("Leaf", hinge->transform());
    auto controller = AnimatorController::create("Door");
    controller->addState("Start").length = 1.0f;
    auto clip = [](const char* name, float from, float to) {
        auto c = AnimationClip::create(name);
        // Both clips are linear and mirror each other: Open at time t shows the same angle as
        // Close at 1 - t, for example 22.5 degrees at 0.25 and at 0.75. Reversing a half-open door
        // without a jump rests on this.
        c->setCurve("Leaf", "localEulerAngles.y", AnimationCurve::linear(0, from, 1, to));
        return c;
    };
    controller->addState("Open", clip("Open", 0, 90));
    controller->addState("Close", clip("Close", 90, 0));
    auto* a = hinge->addComponent<Animator>();
    a->setController(controller);
    auto* d = hinge->addComponent<AnimatedDoor>();
    // An empty name makes a door that follows no flag.
    d->state = std::move(state);
    d->animator = a;
    return d;
}

// The tag is what marks this camera as the main one, so it is set before the Camera component is
// added.
Camera* mainCamera(Vector3 at = {}) {
    GameObject* o = GameObject::create("Main Camera");
    o->setTag("MainCamera");
    o->transform()->setPosition(at);
    return o->addComponent<Camera>();
}

}  // namespace

TEST(Interactables, AnActionReachesOnlyItsLayerAmongTheParents) {
    test::TestWorld w;
    GameObject* vehicle = w.create("Vehicle");
    auto* outer = vehicle->addComponent<Knock>();
    GameObject* cab = GameObject::create("Cab", vehicle->transform());
    auto* inner = cab->addComponent<Knock>();
    inner->layer = 2;
    GameObject* button = GameObject::create("Button", cab->transform());
    // The button has no receiver itself; the action climbs through its parents, and the return
    // value counts the receivers that took it.
    EXPECT_EQ(InteractableBase::emitAction(button, 2, "door", 1), 1);
    EXPECT_EQ(inner->heard, (std::vector<std::string>{"door1"}));
    EXPECT_TRUE(outer->heard.empty()) << "layer 0 ignores an emitter of layer 2";
    // The climb passes the cab, whose receiver is on layer 2, and goes on to the vehicle. A count
    // of 1 shows that the inner one was skipped.
    EXPECT_EQ(InteractableBase::emitAction(button, 0, "sit", 0), 1);
    EXPECT_EQ(outer->heard, (std::vector<std::string>{"sit0"}));
}

TEST(Interactables, DoorFollowsItsStateFlagAndReversesFromWhereItStands) {
    test::TestWorld w;
    GameObject* vehicle = w.create("Vehicle");
    auto* store = vehicle->addComponent<ObjectStateStore>();
    AnimatedDoor* d = door(vehicle, "MainDoor");
    // Shares the vehicle with the first door, so the flag changes below also show that they leave
    // this one alone.
    AnimatedDoor* manual = door(vehicle, "");
    w.step();
    store->setBool("MainDoor", true);
    w.step();
    EXPECT_TRUE(d->isOpen) << "the flag opens it in the next frame";
    EXPECT_TRUE(d->animator->getCurrentAnimatorStateInfo(0).isName("Open"));
    EXPECT_LT(d->animator->getCurrentAnimatorStateInfo(0).normalizedTime, 0.1f) << "from the start of Open";
    w.stepSeconds(0.5);
    // Only the door changes here; the flag in the store stays true, which is why the next frame
    // opens it again.
    d->onInteract("door", 0);  // closes it halfway
    auto info = d->animator->getCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.isName("Close"));
    // Open had run for half of its one second, so Close has to start at 1 - 0.5 = 0.5 and not at
    // 0, where the leaf would snap to 90 degrees.
    EXPECT_NEAR(info.normalizedTime, 0.5f, 0.05f) << "moves back from where it is";
    EXPECT_FALSE(d->isOpen);
    w.step();
    EXPECT_TRUE(d->isOpen) << "the flag, still set, opens it again";
    d->onInteract("knock", 0);
    EXPECT_TRUE(d->isOpen) << "other actions are ignored";
    store->setBool("MainDoor", false);
    w.step();
    EXPECT_FALSE(d->isOpen);
    // A door without a flag moves only by its action.
    w.stepSeconds(0.2);
    EXPECT_FALSE(manual->isOpen);
    manual->onInteract("door", 0);
    EXPECT_TRUE(manual->isOpen);
    // Longer than the one-second clip, so the leaf has reached its end angle.
    w.stepSeconds(1.2);
    GameObject* leaf = manual->transform()->find("Leaf")->gameObject();
    EXPECT_NEAR(leaf->transform()->localEulerAngles().y, 90.0f, 0.5f);
}

TEST(Interactables, CarriedObjectFollowsTheCameraAtMostFiveMetresASecondUntilClickIsReleased) {
    test::TestWorld w;
    vehicle_test::ground();
    auto* input = vehicle_test::inputManager();
    // The box starts three metres in front of the camera at the same height, so moving the camera
    // sideways shifts the hold point along x only.
    Camera* cam = mainCamera({0, 2, 0});
    GameObject* box = w.create("Box");
    box->transform()->setPosition({0, 2, 3});
    box->addComponent<BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    box->addComponent<Rigidbody>()->setMass(10.0f);
    auto* carried = box->addComponent<CarriedObject>();
    w.step();
    // Click has to be down before the pick, because the object is let go once the axis reads zero.
    input->setAxisValue("Click", 1.0f);
    carried->onInteract("pick", 0);
    EXPECT_TRUE(carried->held());
    cam->transform()->setPosition({10, 2, 0});  // the target runs 10 m ahead
    w.step(3);
    Vector3 v = box->getComponent<Rigidbody>()->velocity();
    // The target is about 10 m away, yet the speed stays at the 5 m/s limit. The check on x below
    // adds that nearly all of it points at the target.
    EXPECT_NEAR(v.magnitude(), 5.0f, 0.3f);
    EXPECT_GT(v.x, 4.5f);
    // 10 m at 5 m/s takes two seconds; the third leaves time to slow down and settle.
    w.stepSeconds(3.0);
    EXPECT_NEAR(box->transform()->position().x, 10.0f, 0.3f) << "arrives where the camera holds it";
    EXPECT_TRUE(carried->held());
    input->setAxisValue("Click", 0.0f);
    w.step(2);
    EXPECT_FALSE(carried->held()) << "let go when Click is released";
}

TEST(LightFlares, QuadsOfOneMeshColouredFromTheLampInTimeSlices) {
    test::TestWorld w;
    w.create("Updater")->addComponent<TimeSlicedUpdater>();
    GameObject* lamp = w.create("Lamp");
    auto* light = lamp->addComponent<Light>();
    light->setColor(Color(1, 0.5f, 0.25f));
    light->setIntensity(0.6f);
    auto* flare = lamp->addComponent<LightFlare>();
    flare->flareSpriteScale = 2.0f;
    // Two flares with different texture corners, sizes, offsets and colours, so that each vertex
    // check below can tell the second quad from the first.
    flare->flares = {Flare{{0, 0}, {0.5f, 0.5f}, 0.1f, 0.0f, Color::white()}, Flare{{0.5f, 0.5f}, {1, 1}, 0.3f, 0.05f, Color::red()}};
    w.step();
    const Mesh* mesh = lamp->getComponent<MeshFilter>()->sharedMesh().get();
    // Fetched after the first step, and the pointer is asserted before the checks that read
    // through it.
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh->name(), "Plane");
    // Two flares with four corners each make 8 vertices; two triangles each make 2 * 2 * 3 = 12
    // indices.
    EXPECT_EQ(mesh->vertexCount(), 8);
    EXPECT_EQ(mesh->triangles(0).size(), 12u);
    // Vertex 4 is the first corner of the second quad: size 0.3 * 2 = 0.6 and offset 0.05 * 2 =
    // 0.1, so the sprite scale applies to the depth offset too.
    EXPECT_TRUE(mesh->vertices()[4] == Vector3(-0.6f, -0.6f, 0.1f)) << "scaled by the sprite scale";
    // The v coordinate is flipped: the flare's upper bound of 1 becomes 1 - 1 = 0, while u keeps
    // its 0.5.
    EXPECT_TRUE(mesh->uv(0)[5] == Vector2(0.5f, 0.0f));
    EXPECT_TRUE(mesh->colors()[7] == Color::red());
    // Index 6 opens the second quad's triangles and has to skip the four vertices of the first, or
    // both quads would draw the same corners.
    EXPECT_EQ(mesh->triangles(0)[6], 4u);
    MeshRenderer* r = flare->flareRenderer();
    EXPECT_TRUE(r->enabled()) << "the light is on";
    EXPECT_TRUE(r->material()->color() == Color(1, 0.5f, 0.25f, 0.6f)) << "alpha is the intensity";
    // Only the Light component is switched off; the lamp object stays active, and the renderer has
    // to follow by the next step.
    light->setEnabled(false);
    w.step();
    EXPECT_FALSE(r->enabled());
    light->setEnabled(true);
    light->setIntensity(0.9f);
    w.step();
    EXPECT_TRUE(r->enabled());
    EXPECT_NEAR(r->material()->color().a, 0.9f, 1e-6f);
    // Without any light the tint shows for good.
    GameObject* marker = w.create("Marker");
    // This object has neither a Light nor a list of flares, so its colour comes from the tint
    // alone.
    auto* glow = marker->addComponent<LightFlare>();
    glow->colorTint = Color::green();
    w.step(2);
    EXPECT_TRUE(glow->flareRenderer()->enabled());
    EXPECT_TRUE(glow->flareRenderer()->material()->color() == Color::green());
}

TEST(WheelSpray, EmitsWithWheelSpeedAndWetnessAtTheContact) {
    test::TestWorld w;
    vehicle_test::ground();
    float wetness = 0.5f;
    struct Rain : VehicleHost::Null {
        // Pointing at the test's local variable lets the test change the weather between steps by
        // plain assignment.
        float* wetness = nullptr;
        float roadWetness() override { return *wetness; }
    };
    test::installHost<VehicleHost, Rain>().wetness = &wetness;
    GameObject* car = w.create("Car");
    car->transform()->setPosition({0, 0.7f, 0});
    car->addComponent<BoxCollider>()->setSize({2, 0.4f, 4});
    auto* rb = car->addComponent<Rigidbody>();
    rb->setMass(1500.0f);
    WheelCollider* front = nullptr;
    ParticleSystem* spray = nullptr;
    for (Vector3 c : {Vector3(-0.9f, -0.2f, 1.5f), Vector3(0.9f, -0.2f, 1.5f), Vector3(-0.9f, -0.2f, -1.5f), Vector3(0.9f, -0.2f, -1.5f)}) {
        GameObject* wo = GameObject::create("Wheel", car->transform());
        wo->transform()->setLocalPosition(c);
        auto* wc = wo->addComponent<WheelCollider>();
        wc->radius = 0.4f;
        wc->suspensionSpring = {40000.0f, 5000.0f, 0.5f};
        // Only the first wheel carries a spray emitter; the other three just hold the car up.
        if (!front) {
            front = wc;
            GameObject* s = GameObject::create("Spray", wo->transform());
            spray = s->addComponent<ParticleSystem>();
            spray->emission.rateOverTime = 40.0f;
            s->addComponent<WheelSpray>()->wheel = wc;
        } else {
            wc->motorTorque = 0.0f;
        }
    }
    // The car first drops onto its suspension, so the wheel touches the ground before the speed is
    // set.
    w.stepSeconds(1.0);
    rb->setVelocity({0, 0, 12});
    w.stepSeconds(0.3);
    // The share grows with wheel speed and is capped at 1 from 1000 rpm. Rolling at 12 m/s on a
    // 0.4 m radius is about 286 rpm, so f is near 0.29 and the expected multiplier near 0.14 at
    // half wetness.
    float f = std::min(1.0f, front->rpm() / 1000.0f);
    EXPECT_GT(front->rpm(), 200.0f);
    EXPECT_NEAR(spray->emission.rateOverTimeMultiplier, f * wetness, 0.02f);
    WheelHit hit;
    // The hit is filled only when the wheel touches the ground, so a miss ends the test before the
    // point is read.
    ASSERT_TRUE(front->getGroundHit(hit));
    EXPECT_NEAR(spray->transform()->position().y, hit.point.y, 0.05f) << "at the contact point";
    // Speed and wetness go into the multiplier alone. Writing them into the base rate would shrink
    // it further with each update.
    EXPECT_FLOAT_EQ(spray->emission.rateOverTime, 40.0f) << "the base rate stays";
    wetness = 0.0f;
    w.step();
    EXPECT_FLOAT_EQ(spray->emission.rateOverTimeMultiplier, 0.0f) << "dry road";
    // The road is wet again, so a zero below can only come from the lost ground contact.
    wetness = 1.0f;
    car->transform()->setPosition({0, 20, 0});  // in the air
    w.stepSeconds(0.1);
    EXPECT_FLOAT_EQ(spray->emission.rateOverTimeMultiplier, 0.0f);
}

TEST(Mirrors, SettingDecidesReflectionsStaggeredFramesAndTheOnScreenPicture) {
    test::TestWorld w;
    // A fixed answer keeps the settings independent of the memory of the machine that runs the
    // test. The provider is global, so it is reset at the end.
    GameSettings::setMemoryProvider([] { return int64_t{4096}; });
    auto* settings = w.create("Settings")->addComponent<GameSettings>();
    mainCamera({0, 0, 0});
    GameObject* truck = w.create("Truck");
    // The truck goes live only after its three mirrors are attached and have their fields set.
    truck->setActive(false);
    truck->addComponent<ObjectStateStore>();
    auto* vehicle = truck->addComponent<DrivableVehicle>();
    MirrorCamera* mirrors[3];
    for (int n = 0; n < 3; ++n) {
        GameObject* m = GameObject::create("Mirror", truck->transform());
        // The main camera stands at the origin and looks along +z, so z = 10 is in front of it and
        // z = -10 behind it.
        m->transform()->setLocalPosition({0, 0, n == 0 ? 10.0f : -10.0f});  // mirror 0 in view, the others behind
        auto* reflection = m->addComponent<Camera>();
        mirrors[n] = m->addComponent<MirrorCamera>();
        mirrors[n]->n = n;
        mirrors[n]->reflectionCamera = reflection;
    }
    truck->setActive(true);
    GameObject* viewObject = w.create("Mirror View 1");
    auto* picture = viewObject->addComponent<RawImage>();
    auto* view = w.create("View")->addComponent<MirrorView>();
    view->n = 1;
    view->view = viewObject;
    view->image = picture;
    // With setting 0 the reflections and the picture are off, yet isOnScreen still has to tell the
    // visible mirror from the hidden ones.
    settings->setValue("Mirror", 0);
    w.step(3);
    for (auto* m : mirrors) EXPECT_FALSE(m->reflectionCamera->enabled());
    EXPECT_FALSE(viewObject->activeSelf());
    EXPECT_TRUE(mirrors[0]->isOnScreen());
    EXPECT_FALSE(mirrors[1]->isOnScreen());
    settings->setValue("Mirror", 1);
    // The view takes its mirror from the current vehicle, so without this assignment it would have
    // none to show under setting 1.
    DrivableVehicle::actual = vehicle;
    // Six frames are two full rounds of the three mirrors.
    for (int f = 0; f < 6; ++f) {
        w.step();
        int rendering = 0;
        for (int n = 0; n < 3; ++n)
            if (mirrors[n]->reflectionCamera->enabled()) {
                ++rendering;
                // The frame number decides whose turn it is: on frame 7 only mirror 1 may render,
                // as 7 % 3 = 1.
                EXPECT_EQ(engine::Time::frameCount() % 3, n);
            }
        EXPECT_EQ(rendering, 1) << "one mirror a frame";
    }
    EXPECT_TRUE(viewObject->activeSelf()) << "mirror 1 is out of view: its picture shows";
    // The picture shows the mirror's own render texture, so no second rendering is needed for it.
    EXPECT_EQ(picture->texture(), mirrors[1]->mirrorTexture());
    EXPECT_NE(picture->texture(), nullptr);
    view->n = 0;
    w.step();
    EXPECT_FALSE(viewObject->activeSelf()) << "mirror 0 can be seen itself";
    view->n = 7;  // a mirror the vehicle does not have
    w.step();
    EXPECT_FALSE(viewObject->activeSelf());
    // The view still asks for mirror 7 here, so setting 2 shows the picture even when no mirror
    // matches.
    settings->setValue("Mirror", 2);
    w.step();
    EXPECT_TRUE(viewObject->activeSelf()) << "always shown with setting 2";
    DrivableVehicle::actual = nullptr;
    w.step();
    EXPECT_TRUE(viewObject->activeSelf()) << "even on foot";
    // Clears the global provider so that tests running later in the process do not inherit it.
    GameSettings::setMemoryProvider(nullptr);
}

// How often each mirror renders: every third frame, or every sixth for cheap mirrors (lowest quality
// or a software renderer), the mirrors of one vehicle never on the same frame and evenly spread.
TEST(Mirrors, UpdateRateTable) {
    EXPECT_EQ(MirrorCamera::updatePeriod(false), 3);
    EXPECT_EQ(MirrorCamera::updatePeriod(true), 6);
    EXPECT_LT(MirrorCamera::textureSide(true), MirrorCamera::textureSide(false));
    // The rows fit the rule frame % period == n * period / 3. For mirror 1 with period 6 the
    // offset is 1 * 6 / 3 = 2, which gives frames 2 and 8; cheap mirrors therefore use even frames
    // only and leave a free one between them.
    struct Case {
        int period;
        int n;
        std::vector<int> frames;  // of frames 0..11
    } cases[] = {
        {3, 0, {0, 3, 6, 9}}, {3, 1, {1, 4, 7, 10}}, {3, 2, {2, 5, 8, 11}},
        {6, 0, {0, 6}},       {6, 1, {2, 8}},        {6, 2, {4, 10}},
    };
    for (const Case& c : cases) {
        std::vector<int> got;
        for (int f = 0; f < 12; ++f)
            if (MirrorCamera::rendersOnFrame(f, c.n, c.period)) got.push_back(f);
        EXPECT_EQ(got, c.frames) << "period " << c.period << ", mirror " << c.n;
    }
    // A remainder by zero is undefined in C++, so a period of zero has to be answered without
    // computing one.
    EXPECT_FALSE(MirrorCamera::rendersOnFrame(0, 0, 0)) << "no period, no render";
}

// At the lowest quality level a mirror renders one frame in six into its smaller texture and sees
// less far; at a higher level it is back to its own.
TEST(Mirrors, LowestQualityRendersHalfAsOftenIntoASmallerTexture) {
    test::TestWorld w;
    GameSettings::setMemoryProvider([] { return int64_t{4096}; });
    auto* settings = w.create("Settings")->addComponent<GameSettings>();
    settings->setValue("Mirror", 1);
    // Set before the mirror exists, so it starts in its cheap mode; the switch to a higher level
    // is tested further down.
    settings->setValue("QualityLevel", 0);
    mainCamera({0, 0, 0});
    GameObject* m = w.create("Mirror");
    auto* cam = m->addComponent<Camera>();
    // The camera's own far distance is set before the MirrorCamera is added, since the test
    // expects exactly this value back at the higher quality.
    cam->setFarClipPlane(300.0f);
    auto* mirror = m->addComponent<MirrorCamera>();
    mirror->reflectionCamera = cam;
    // One frame for the mirror to start up, left out of the count.
    w.step();
    int renders = 0;
    for (int f = 0; f < 12; ++f) {
        w.step();
        renders += cam->enabled() ? 1 : 0;
    }
    // Twelve frames hold two whole periods of six, so the count is 2 wherever in the cycle the
    // window begins.
    EXPECT_EQ(renders, 2);
    ASSERT_NE(cam->targetTexture(), nullptr);
    EXPECT_EQ(cam->targetTexture()->width(), MirrorCamera::textureSide(true));
    EXPECT_FLOAT_EQ(cam->farClipPlane(), MirrorCamera::kCheapFarClip) << "still far enough to show what follows";
    // The level changes while the mirror is running, so it has to replace its texture and far
    // distance without being created anew.
    settings->setValue("QualityLevel", 2);
    renders = 0;
    for (int f = 0; f < 12; ++f) {
        w.step();
        renders += cam->enabled() ? 1 : 0;
    }
    // The period is back to three, and 12 / 3 = 4.
    EXPECT_EQ(renders, 4);
    EXPECT_EQ(cam->targetTexture()->width(), MirrorCamera::textureSide(false)) << "back to the full texture";
    EXPECT_FLOAT_EQ(cam->farClipPlane(), 300.0f);
    GameSettings::setMemoryProvider(nullptr);
}
