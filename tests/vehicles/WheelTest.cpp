// The wheels on both physics back-ends: suspension travel and lift, grip, ground surfaces.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ForceWheel.h"
#include "engine/physics/WheelCollider.h"
#include "engine/render/ParticleSystem.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "vehicles/parts/GroundSurface.h"
#include "vehicles/unit/SuspendedWheel.h"
#include "vehicles/unit/VehicleWheel.h"
#include "vehicles/unit/WheelSettings.h"

using namespace vehicle_test;

namespace {

// A 2 t body with one axle's worth of wheels of the given kind, settings shared as content has them.
template <class Wheel>
struct WheelRig {
    GameObject* root;
    Rigidbody* body;
    SuspensionLimits* limits;
    WheelFrictionSettings* tyre;
    std::vector<Wheel*> wheels;

    // The root stays inactive until the end, so the wheels first wake with their suspension and
    // wheel configs already assigned. At most four wheels fit, as count indexes straight into the
    // four corners.
    WheelRig(Vector3 at, int count = 4, bool gravity = true) {
        root = GameObject::create("Car");
        root->setActive(false);
        root->transform()->setPosition(at);
        root->addComponent<BoxCollider>()->setSize({2, 0.5f, 4});
        body = root->addComponent<Rigidbody>();
        body->setMass(2000.0f);
        body->setUseGravity(gravity);
        GameObject* axle = GameObject::create("Axle", root->transform());
        limits = axle->addComponent<SuspensionLimits>();
        // Travel is measured from the modelled wheel position, 0.1 below it to 0.3 above, which
        // makes 0.4 in all. The tests' suspension figures derive from this pair.
        limits->min = -0.1f;
        limits->max = 0.3f;
        limits->spring = 60000.0f;
        limits->damper = 30000.0f;
        tyre = axle->addComponent<WheelFrictionSettings>();
        tyre->idleFriction = 1.0f;
        tyre->highSpeedFriction = 0.5f;
        auto* config = axle->addComponent<WheelConfig>();
        config->tireConfig = tyre;
        config->radius = 0.4f;
        config->mass = 30.0f;
        // Corners are offsets from the body's centre, front pair first. With count 1 or 2 only the
        // front wheels exist.
        const Vector3 corners[4] = {{-0.9f, -0.2f, 1.5f}, {0.9f, -0.2f, 1.5f}, {-0.9f, -0.2f, -1.5f}, {0.9f, -0.2f, -1.5f}};
        for (int i = 0; i < count; ++i) {
            GameObject* wo = GameObject::create("Wheel", axle->transform());
            wo->transform()->setPosition(at + corners[i]);
            auto* wh = wo->addComponent<Wheel>();
            wh->suspensionConfig = limits;
            wh->wheelConfig = config;
            wheels.push_back(wh);
        }
        root->setActive(true);
    }
};

}  // namespace

TEST(Wheels, EngineColliderSitsAtTheTopOfTheTravelAndRestsWhereTheModelPlacesTheWheel) {
    test::TestWorld w;
    // One wheel without gravity keeps the body at height 5, so the collider's position can be
    // compared exactly: 5 - 0.2 + 0.3 = 5.1.
    WheelRig<SuspendedWheel> rig({0, 5, 0}, 1, false);
    w.step();
    SuspendedWheel* wh = rig.wheels[0];
    ASSERT_TRUE(wh->collider);
    WheelCollider* c = wh->collider.get();
    EXPECT_TRUE(c->transform()->position() == Vector3(-0.9f, 5 - 0.2f + 0.3f, 1.5f)) << "0.3 above the modelled wheel";
    EXPECT_EQ(c->gameObject()->layer(), LayerMask::nameToLayer("Wheel"));
    EXPECT_FLOAT_EQ(c->radius, 0.4f);
    // The spring values are written in fixedUpdate, so the tests call it by hand after each change
    // and read the collider without stepping the world.
    wh->fixedUpdate();
    EXPECT_FLOAT_EQ(c->suspensionDistance, 0.4f);
    // The target is the share of the travel below the modelled position: 0.1 / 0.4 = 0.25. From
    // the top the wheel then hangs 0.75 x 0.4 = 0.3 down, just where the model has it.
    EXPECT_FLOAT_EQ(c->suspensionSpring.targetPosition, 0.25f);
    EXPECT_FLOAT_EQ(c->suspensionSpring.spring, 60000.0f);
    // At rest the spring stands at its target: (1 - t) x d below the top, the modelled position.
    EXPECT_NEAR((1 - c->suspensionSpring.targetPosition) * c->suspensionDistance, 0.3f, 1e-6f);
    // The height mod's share of 0.75: a shorter spring, the same target, the wheel 0.075 higher.
    wh->suspensionFactor = 0.75f;
    // The current value is set along with the factor, so the expected figures hold after a single
    // step. The distance becomes 0.75 x 0.4 = 0.3 and the wheel hangs 0.75 x 0.3 = 0.225 below the
    // top, 0.075 higher than before.
    wh->currentSuspension = 0.75f;
    wh->fixedUpdate();
    EXPECT_FLOAT_EQ(c->suspensionDistance, 0.3f);
    EXPECT_FLOAT_EQ(c->suspensionSpring.targetPosition, 0.25f);
    EXPECT_NEAR(0.3f - (1 - c->suspensionSpring.targetPosition) * c->suspensionDistance, 0.075f, 1e-6f);
    EXPECT_FLOAT_EQ(wh->suspensionTravel(), 0.3f);
    // Lifting closes 2 % of the remaining gap to 0.75 per step of 0.02 s.
    wh->suspensionFactor = 1.0f;
    // Starting from exactly 1.0, the gap to 0.75 is 0.25, and one step takes off 0.02 x 0.25 =
    // 0.005, leaving 0.995.
    wh->currentSuspension = 1.0f;
    wh->suspend = true;
    wh->fixedUpdate();
    EXPECT_NEAR(wh->currentSuspension, 1.0f - 0.02f * 0.25f, 1e-6f);
    // A steering angle reaches the collider negated: positive steering turns left.
    wh->steerAngle = 20.0f;
    wh->fixedUpdate();
    EXPECT_FLOAT_EQ(c->steerAngle, -20.0f);
}

TEST(Wheels, GroundedRulesOfLiftableAxlesAndBothBackEnds) {
    test::TestWorld w;
    // Made without a game object or a world step, so it has no collider; the grounded and
    // compression queries must still answer.
    SuspendedWheel bare;
    EXPECT_FALSE(bare.isGrounded()) << "no collider yet";
    EXPECT_FLOAT_EQ(bare.compression(), 0.0f);
    WheelRig<SuspendedWheel> rig({0, 50, 0}, 2);  // high in the air
    w.step();
    EXPECT_FALSE(rig.wheels[0]->isGrounded());
    // isSuspend marks the wheel as liftable, while suspend, used in the other tests, does the
    // lifting. The wheel still hangs in the air here, so the flag alone turns the answer to true.
    rig.wheels[0]->isSuspend = true;
    EXPECT_TRUE(rig.wheels[0]->isGrounded()) << "a liftable wheel counts as grounded, lifted or not";
    // Unlike the bare SuspendedWheel above, a bare VehicleWheel reports ground contact before its
    // physics wheel exists.
    VehicleWheel package;
    EXPECT_TRUE(package.isGrounded());
}

TEST(Wheels, PackageWheelGripFallsWithSpeedAndTwinsHaveNone) {
    test::TestWorld w;
    WheelRig<VehicleWheel> rig({0, 50, 0}, 2, false);
    // Linked before the first step, so wheel 1 is already a twin when the simulation starts.
    rig.wheels[1]->mirrorWheel = rig.wheels[0];
    w.step();
    VehicleWheel* wh = rig.wheels[0];
    ForceWheel* fw = wh->physicsWheel.get();
    ASSERT_NE(fw, nullptr);
    // The back-end takes only a share of the common settings: 0.2 x 60000 = 12000 for the spring
    // and 0.1 x 30000 = 3000 for the damper.
    EXPECT_FLOAT_EQ(fw->maxSpringForce, 0.2f * 60000.0f);
    EXPECT_FLOAT_EQ(fw->damperBump, 0.1f * 30000.0f);
    EXPECT_EQ(fw->scanIgnoreLayers & LayerMask::getMask({"Default"}), 0) << "the scan must see the world's ground";
    const float scale = VehicleWheel::packageGripScale;
    // Sideways grip runs from idleFriction 1.0 down to highSpeedFriction 0.5. At 50 km/h it is
    // halfway, 0.75; at 150 it stays at 0.5. Standstill comes last to show that grip returns when
    // the speed drops. Forward grip keeps the plain scale throughout.
    for (auto [kmh, factor] : {std::pair{50.0f, 0.75f}, std::pair{150.0f, 0.5f}, std::pair{0.0f, 1.0f}}) {
        // Velocity is in m/s, hence the division by 3.6. No world step follows, so the wheel reads
        // exactly this speed.
        rig.body->setVelocity({0, 0, kmh / 3.6f});
        wh->fixedUpdate();
        EXPECT_NEAR(fw->sideFriction.forceCoefficient, factor * scale, 1e-5f) << kmh;
        EXPECT_NEAR(fw->forwardFriction.forceCoefficient, scale, 1e-5f) << kmh;
    }
    rig.wheels[1]->fixedUpdate();
    EXPECT_FLOAT_EQ(rig.wheels[1]->physicsWheel->forwardFriction.forceCoefficient, 0.0f);
    EXPECT_FLOAT_EQ(rig.wheels[1]->physicsWheel->sideFriction.forceCoefficient, 0.0f);
    // The twin shows its partner's spin.
    wh->visualPivot()->setRotation(Quaternion::euler(33, 0, 0));
    rig.wheels[1]->lateUpdate();
    EXPECT_TRUE(rig.wheels[1]->visualPivot()->rotation() == wh->visualPivot()->rotation());
    // Lifted: the spring length goes negative (the package's wheel rises clear of the ground).
    wh->suspend = true;
    // The lift is gradual, so many steps are run before the spring length is checked.
    for (int i = 0; i < 200; ++i) wh->fixedUpdate();
    EXPECT_LT(fw->springLength, 0.0f);
    // Torques pass scaled by the unit's physics factor, the steering negated.
    wh->motorTorque = 100.0f;
    wh->brakeTorque = 50.0f;
    wh->steerAngle = 10.0f;
    wh->fixedUpdate();
    EXPECT_FLOAT_EQ(fw->motorTorque, 100.0f * VehicleUnit::physicsFactor);
    EXPECT_FLOAT_EQ(fw->brakeTorque, 50.0f * VehicleUnit::physicsFactor);
    EXPECT_FLOAT_EQ(fw->steerAngle, -10.0f);
}

TEST(Wheels, PackageWheelsStandOnTheWorldsGroundLayer) {
    test::TestWorld w;
    ground();
    WheelRig<VehicleWheel> rig({0, 0.9f, 0});
    w.stepSeconds(3.0);
    for (auto* wh : rig.wheels) EXPECT_TRUE(wh->physicsWheel->isGrounded());
    EXPECT_GT(rig.body->position().y, 0.5f);
    // A speed near zero shows that the body has settled on its wheels and is not still falling or
    // bouncing.
    EXPECT_LT(rig.body->velocity().magnitude(), 0.05f);
    // A scan that ignored "Default" (as the package wheel was once set up) finds no ground there.
    for (auto* wh : rig.wheels) wh->physicsWheel->scanIgnoreLayers = LayerMask::getMask({"Default"});
    // The mask is changed on a running wheel, so later scans must use the new value, not one taken
    // at start-up.
    w.stepSeconds(0.5);
    for (auto* wh : rig.wheels) EXPECT_FALSE(wh->physicsWheel->isGrounded());
}

TEST(Wheels, GroundSurfaceSetsGripEffectsAndTheDefaultSurfaceServesUntaggedGround) {
    test::TestWorld w;
    auto mud = std::make_shared<GroundSurface>("Mud");
    mud->friction = 0.5f;
    mud->particleRateFactor = 0.5f;
    mud->maxParticleRate = 10.0f;
    // The effect is a template; each wheel makes its own instance from it, which groundEffect
    // returns.
    GameObject* fx = GameObject::createTemplate("MudFx");
    mud->effect = fx->addComponent<ParticleSystem>();
    GameObject* g = ground();
    // The tag sits on the same object as the ground's collider, the one handed to
    // applyGroundEffects below.
    g->addComponent<GroundTypeTag>()->type = mud;
    WheelRig<SuspendedWheel> rig({0, 0.8f, 0});
    w.stepSeconds(1.5);
    SuspendedWheel* wh = rig.wheels[0];
    EXPECT_TRUE(wh->isGrounded());
    EXPECT_FLOAT_EQ(wh->groundFriction, 0.5f);
    EXPECT_FLOAT_EQ(wh->collider->forwardFriction.stiffness, 0.5f);
    // The surface's friction reaches only the forward stiffness; the sideways one keeps 1.0.
    EXPECT_FLOAT_EQ(wh->collider->sidewaysFriction.stiffness, 1.0f);
    ParticleSystem* made = wh->groundEffect(mud.get());
    ASSERT_NE(made, nullptr);
    EXPECT_TRUE(made->emission.enabled);
    // The instance hangs beside the wheel under the axle, not under the wheel itself.
    EXPECT_EQ(made->transform()->parent(), wh->transform()->parent());
    // Rate: the wheel speed times the factor, held at the ceiling.
    wh->rpm = 4.0f;
    // Called directly, so that the chosen rpm is used as it stands: 4 x 0.5 = 2. With 400 the
    // product is 200, which the ceiling cuts to 10.
    wh->applyGroundEffects(g->getComponent<Collider>(), {}, Vector3::up());
    EXPECT_FLOAT_EQ(made->emission.rateOverTime, 2.0f);
    wh->rpm = 400.0f;
    wh->applyGroundEffects(g->getComponent<Collider>(), {}, Vector3::up());
    EXPECT_FLOAT_EQ(made->emission.rateOverTime, 10.0f);
    EXPECT_EQ(wh->groundEffect(mud.get()), made) << "made once per surface";
    // Untagged ground: the default surface's grip, and the effect falls silent.
    destroyImmediate(g->getComponent<GroundTypeTag>());
    // The tag is already gone when these steps run, so the next contacts find bare ground. The
    // instance made for the mud is kept, with its emission switched off.
    w.stepSeconds(0.1);
    auto* defaultSurface = Resources::load<GroundSurface>(GroundSurface::defaultPath);
    ASSERT_NE(defaultSurface, nullptr);
    EXPECT_FLOAT_EQ(wh->groundFriction, defaultSurface->friction);
    EXPECT_FALSE(made->emission.enabled);
}
