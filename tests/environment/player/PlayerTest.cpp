// The walking player: start point, walking on the ground and against walls, falling, the profile.
#include <cmath>
#include <limits>

#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Primitives.h"
#include "environment/camera/PlayerOrbitCamera.h"
#include "environment/player/PlayerZoneTrigger.h"
#include "tests/environment/player/PlayerFixture.h"

using namespace player_test;

TEST(PlayerTest, AFreshProfileStartsAtThePlayerStartFacingItsWayOnFoot) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.stepSeconds(1.0);
    Vector3 at = p->transform()->position();
    EXPECT_NEAR(at.x, 5.0f, 0.01f);
    EXPECT_NEAR(at.z, 5.0f, 0.01f);
    EXPECT_NEAR(at.y, 0.0f, 0.05f) << "on the ground";
    // The start lies at y 0 but the player is loaded 1 above it, so the second of stepping above
    // also lets it settle onto the ground.
    EXPECT_TRUE(pw.w.logContains("Load Player (5, 1, 5)"));
    // The on-foot view took the start's heading and turned the body with it.
    ASSERT_NE(CameraRig::actual, nullptr);
    EXPECT_EQ(CameraRig::actual, p->cameras[0].get());
    // Both vectors have length 1, so a dot product of 1 means the same direction.
    EXPECT_NEAR(Vector3::dot(flat(CameraRig::actual->transform()->forward()), Vector3::right()), 1.0f, 1e-3f);
    EXPECT_NEAR(Vector3::dot(p->transform()->forward(), Vector3::right()), 1.0f, 1e-3f);
    EXPECT_TRUE(p->isStopped());
}

TEST(PlayerTest, WalkingFollowsTheGroundAndAWallStopsIt) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.stepSeconds(0.5);
    // Facing +x: forward input walks along +x at `speed` once eased.
    pw.walk(0, 1);
    pw.w.stepSeconds(2.0);
    Vector3 at = p->transform()->position();
    // Full speed for the whole 2 seconds would cover 2 x speed; the bound of 1.5 leaves room for
    // easing in.
    EXPECT_GT(at.x, 5.0f + p->speed * 1.5f);
    EXPECT_NEAR(at.z, 5.0f, 0.01f);
    EXPECT_NEAR(at.y, 0.0f, 0.05f);
    EXPECT_NEAR(p->getSpeed().magnitude(), p->speed, 0.05f * p->speed);
    EXPECT_FALSE(p->isStopped());

    // A wall across the way: the capsule (radius 0.3) stops at its face and does not pass.
    float face = at.x + 1.0f;
    // The box is 1 thick, so its centre lies 0.5 behind the face. With the player at x 8 the face
    // is at 9 and the box spans 9 to 10.
    PlayerWorld::wall({face + 0.5f, 2, 5}, {1, 4, 10});
    // Forward input is still held from above, so the player keeps pushing against the wall.
    pw.w.stepSeconds(4.0);
    float x = p->transform()->position().x;
    // The capsule's centre should rest about 0.3 before the face; with the face at 9, x must end
    // between 8.6 and 8.75.
    EXPECT_LT(x, face - 0.25f);
    EXPECT_GT(x, face - 0.4f) << "it walked up to the wall";
    EXPECT_NEAR(p->transform()->position().y, 0.0f, 0.05f);
}

TEST(PlayerTest, DiagonalInputWalksAtSpeedAndNoInputIsStoppedWhileStillSliding) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.walk(1, 1);
    pw.w.stepSeconds(2.0);
    Vector3 v = p->getSpeed();
    // Two full axes simply added would give about 1.41 x speed, far outside the 5 percent allowed.
    EXPECT_NEAR(std::sqrt(v.x * v.x + v.z * v.z), p->speed, 0.05f * p->speed);
    // Facing +x, right is -z: half forward, half right.
    EXPECT_NEAR(v.x, -v.z, 0.05f);
    EXPECT_GT(v.x, 0.0f);

    pw.walk(0, 0);
    pw.w.step();
    // One step after release the player already counts as stopped, although smoothSpeed has not
    // run down. Code that needs a motionless player cannot rely on isStopped() alone.
    EXPECT_TRUE(p->isStopped());
    EXPECT_GT(p->smoothSpeed.magnitude(), 0.1f) << "still easing out";
}

TEST(PlayerTest, WalkingOffAnEdgeFallsUntilTheGroundCatchesIt) {
    PlayerWorld pw(false);
    // A 4 m platform under the start and the ground 3 m below.
    PlayerWorld::wall({5, -0.5f, 5}, {4, 1, 4});
    // The platform spans x 3 to 7 with its top at y 0. This slab reaches x 35 with its top at y
    // -3, wide enough to catch the player wherever it leaves the edge.
    PlayerWorld::wall({5, -3.5f, 5}, {60, 1, 60});
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.stepSeconds(0.5);
    EXPECT_NEAR(p->transform()->position().y, 0.0f, 0.05f);
    pw.walk(0, 1);
    bool fell = false;
    float lowestGravity = 0.0f;
    // The limit of 300 steps makes a player that never falls fail the test instead of hanging it.
    for (int i = 0; i < 300 && !fell; ++i) {
        pw.w.step();
        // The lowest value is kept because gravity returns to zero on landing.
        lowestGravity = std::min(lowestGravity, p->gravity.y);
        fell = p->transform()->position().y < -1.0f;
    }
    EXPECT_TRUE(fell);
    EXPECT_LT(lowestGravity, -2.0f) << "gravity builds up while nothing is under the player";
    // Input is released so that the player comes down on the slab and stays there.
    pw.walk(0, 0);
    pw.w.stepSeconds(2.0);
    EXPECT_NEAR(p->transform()->position().y, -3.0f, 0.05f) << "caught by the lower ground";
    EXPECT_EQ(p->gravity.y, 0.0f);
}

TEST(PlayerTest, ThePoseIsSavedToTheProfileAndRestored) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.walk(0, 1);
    pw.w.stepSeconds(1.0);
    pw.walk(0, 0);
    // Turn the view 90 degrees to the right: the body turns with it.
    CameraRig* look = p->cameras[0].get();
    look->transform()->setRotation(Quaternion::euler(0, 180, 0));
    // The rotation was written straight to the transform, so the rig has to take it over before
    // the next step works with the view.
    look->syncFromTransform();
    pw.w.stepSeconds(0.5);
    // Index 1 differs from the fallback 0 used when reading it back, so a skin that was not saved
    // would show.
    p->skins[0].actual = 1;
    Vector3 saved = p->transform()->position();
    p->saveToProfile();
    EXPECT_TRUE(pw.w.logContains("Save Player "));
    Vector3 stored = pw.profile->getVector3("Player_pos", {});
    EXPECT_NEAR((stored - saved).magnitude(), 0.0f, 1e-4f);
    // The fallback 7 tells a missing entry from the -1 written for a player on foot.
    EXPECT_EQ(pw.profile->getInt("PlayerSitIndex", 7), -1);
    EXPECT_EQ(pw.profile->getInt("Player_skin_hair", 0), 1);

    engine::destroy(p->gameObject());
    // The destroyed player is gone only after a step; Player::instance must be clear before the
    // second spawn, or the checks could look at the old player.
    pw.w.step();
    EXPECT_EQ(Player::instance, nullptr);
    Player* again = pw.spawn();
    ASSERT_NE(again, nullptr);
    pw.w.stepSeconds(1.0);
    Vector3 back = again->transform()->position();
    EXPECT_NEAR(back.x, saved.x, 0.01f);
    EXPECT_NEAR(back.z, saved.z, 0.01f);
    EXPECT_NEAR(back.y, 0.0f, 0.05f);
    // The view was saved at yaw 180, which faces -z, the direction of Vector3::back().
    EXPECT_NEAR(Vector3::dot(flat(again->cameras[0]->transform()->forward()), Vector3::back()), 1.0f, 1e-3f);
    EXPECT_NEAR(Vector3::dot(again->transform()->forward(), Vector3::back()), 1.0f, 1e-3f);
    EXPECT_EQ(again->skins[0].actual, 1);
}

TEST(PlayerTest, AProfileFromAnotherMapOrWithADamagedPoseStartsAtThePlayerStart) {
    struct Case {
        const char* name;
        bool otherMap;
        float x;
        bool logsDamage;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each case breaks one condition: the first has a finite position under a foreign map name,
    // the second keeps the map but has NaN for x.
    for (const Case& c : {Case{"another map", true, 40.0f, false}, Case{"damaged", false, nan, true}}) {
        SCOPED_TRACE(c.name);
        PlayerWorld pw;
        // The profile has to be filled before spawn(), since the player takes its pose from it
        // while loading.
        pw.profile->setVector3("Player_pos", {c.x, 0, 40});
        pw.profile->setInt("PlayerSitIndex", 3);
        if (c.otherMap) pw.profile->setMapName("SomewhereElse");
        Player* p = pw.spawn();
        ASSERT_NE(p, nullptr);
        pw.w.stepSeconds(0.5);
        EXPECT_NEAR(p->transform()->position().x, 5.0f, 0.01f);
        EXPECT_NEAR(p->transform()->position().z, 5.0f, 0.01f);
        // Checked in both directions: a foreign map is an ordinary reason to use the start and
        // must not be logged as damage.
        EXPECT_EQ(pw.w.logContains("Invalid player position"), c.logsDamage);
        if (c.otherMap) {
            // Seat 3 belongs to the other map, so it must be replaced by -1 rather than carried
            // over.
            EXPECT_EQ(pw.profile->getInt("PlayerSitIndex", 0), -1);
        }
    }
}

TEST(PlayerTest, TheHairIsHiddenInTheFirstPersonViewAndTheCameraButtonSwitchesViews) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    GameObject* hair = p->skins[0].skins[0].get();
    ASSERT_NE(hair, nullptr);
    pw.w.step();
    // Camera 0 is the first-person view and the one a new player begins in.
    EXPECT_FALSE(hair->activeSelf());
    pw.press("Camera");
    EXPECT_EQ(p->cameraMode, 1);
    EXPECT_EQ(CameraRig::actual, p->cameras[1].get());
    EXPECT_FALSE(p->cameras[0]->gameObject()->activeSelf());
    pw.w.step();
    EXPECT_TRUE(hair->activeSelf());
    pw.press("Camera");
    EXPECT_EQ(CameraRig::actual, p->cameras[0].get());
    EXPECT_FALSE(hair->activeSelf());
    // This flag outranks the view: the hair shows although camera 0 is still the actual one.
    p->forceShowSkins = true;
    pw.w.step();
    EXPECT_TRUE(hair->activeSelf());

    // A slot with a tinted mesh takes its colour along the gradient instead of switching objects.
    GameObject* shirt = GameObject::create("Shirt", p->transform());
    shirt->addComponent<engine::MeshFilter>()->setSharedMesh(engine::Primitives::cube());
    auto* r = shirt->addComponent<engine::MeshRenderer>();
    r->setSharedMaterial(engine::Material::create("Standard"));
    PlayerSkins tint;
    tint.name = "shirt";
    // The three entries stay empty and only their number counts here: index 1 is the middle of
    // three, halfway from black to white, hence a red of 0.5.
    tint.skins.resize(3);
    tint.colors.setKeys({{engine::Color(0, 0, 0, 1), 0.0f}, {engine::Color(1, 1, 1, 1), 1.0f}}, {{1.0f, 0.0f}});
    tint.colorMesh = r;
    tint.actual = 1;
    // The list stores a copy, so every field of the slot must be set before this line.
    p->skins.push_back(tint);
    pw.w.step();
    EXPECT_NEAR(r->material()->color().r, 0.5f, 1e-3f);
    EXPECT_TRUE(shirt->activeSelf());
}

TEST(PlayerTest, StandingOnAMovingBodyCarriesThePlayer) {
    PlayerWorld pw(false);
    GameObject* deck = PlayerWorld::wall({5, -0.5f, 5}, {8, 1, 8});
    auto* body = deck->addComponent<engine::Rigidbody>();
    body->setUseGravity(false);
    // Without gravity the deck does not drop, and its large mass keeps the player from noticeably
    // slowing it.
    body->setMass(10000.0f);
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.stepSeconds(0.5);
    ASSERT_NEAR(p->transform()->position().y, 0.0f, 0.05f);
    body->setVelocity({0, 0, 1});
    float z0 = p->transform()->position().z;
    pw.w.stepSeconds(1.0);
    // The deck began at z 5, so its z minus 5 is the distance it travelled; the player must have
    // covered the same.
    EXPECT_NEAR(p->transform()->position().z - z0, deck->transform()->position().z - 5.0f, 0.05f);
    // Guards the comparison above, which would also hold if neither had moved.
    EXPECT_GT(p->transform()->position().z - z0, 0.9f);
    EXPECT_TRUE(p->isStopped()) << "carried, not walking";
}

TEST(PlayerTest, AZoneSeesThePlayerInsideItsFootprintOnlyWhileStopped) {
    PlayerWorld pw;
    GameObject* zone = pw.w.create("Zone");
    zone->transform()->setPosition({8, 0, 5});
    GameObject* box = GameObject::create("Area", zone->transform());
    box->transform()->setLocalPosition({0, 3, 0});  // well above the player
    auto* collider = box->addComponent<engine::BoxCollider>();
    // The footprint covers x 7 to 9 and z 4 to 6, while the box itself hangs between y 2.75 and
    // 3.25.
    collider->setSize({2, 0.5f, 2});
    collider->setIsTrigger(true);
    auto* trigger = zone->addComponent<PlayerZoneTrigger>();
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.stepSeconds(0.2);
    EXPECT_EQ(trigger->player.get(), nullptr) << "3 m away";
    pw.walk(0, 1);
    // Stops at x 8, the middle of the footprint, with forward input still held; the step limit
    // ends the loop if the player gets stuck.
    for (int i = 0; i < 600 && p->transform()->position().x < 8.0f; ++i) pw.w.step();
    EXPECT_EQ(trigger->player.get(), nullptr) << "inside but walking";
    pw.walk(0, 0);
    pw.w.step(2);
    EXPECT_EQ(trigger->player.get(), p) << "height is ignored";
    // Asking changes the trigger: the first call reports true and latches, so the order of these
    // two checks matters.
    EXPECT_TRUE(trigger->checkTriggered(true));
    EXPECT_FALSE(trigger->checkTriggered(true)) << "latched once per stay";
    // The start at x 5 lies outside the footprint, so this ends the stay, which clears both the
    // player and the latch.
    p->teleport(pw.start->transform(), {});
    pw.w.step(2);
    EXPECT_EQ(trigger->player.get(), nullptr);
    EXPECT_FALSE(trigger->fired);
}

TEST(PlayerTest, InTheOrbitViewTheBodyTurnsTowardsTheViewWhileWalking) {
    PlayerWorld pw;
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.press("Camera");
    auto* orbit = dynamic_cast<PlayerOrbitCamera*>(p->cameras[1].get());
    ASSERT_NE(orbit, nullptr);
    pw.w.step();
    // Reset behind the player, who faces +x.
    EXPECT_NEAR(orbit->rotationX, 90.0f, 1e-3f);
    // Standing, the view turns alone: 90 degrees to the left, towards +z.
    orbit->setOrbit(0.0f, orbit->rotationY, orbit->targetDistance);
    pw.w.step(5);
    // Five steps with the view turned away and no input must leave the body facing +x.
    EXPECT_NEAR(Vector3::dot(p->transform()->forward(), Vector3::right()), 1.0f, 1e-3f);
    pw.walk(0, 1);
    pw.w.stepSeconds(2.0);
    // 0.99 allows the body to be about 8 degrees off the view.
    EXPECT_GT(Vector3::dot(p->transform()->forward(), Vector3::forward()), 0.99f);
    Vector3 moved = p->transform()->position() - Vector3(5, 0, 5);
    EXPECT_GT(moved.z, 1.0f) << "walking where the camera looks";
    EXPECT_NEAR(orbit->rotationX, 0.0f, 1e-3f) << "the view keeps its compass while the body turns";
}

// Before the ground under the start has streamed in there is nothing to fall onto: the player waits
// where it is instead of dropping out of the world, and settles once the ground comes.
TEST(PlayerTest, WithNoGroundBelowYetThePlayerWaitsAndSettlesWhenItComes) {
    PlayerWorld pw(false);
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    // Taken after the step inside spawn(), so it is the height at which the player waits, not
    // necessarily that of the start.
    float startY = p->transform()->position().y;
    pw.w.stepSeconds(2.0);
    EXPECT_NEAR(p->transform()->position().y, startY, 1e-3f);
    EXPECT_TRUE(pw.w.logContains("No ground under the player yet"));
    // A slab 1 high centred at y -10.5 has its top at y -10, where the player must come to rest.
    PlayerWorld::wall({5, -10.5f, 5}, {60, 1, 60});
    pw.w.stepSeconds(3.0);
    EXPECT_NEAR(p->transform()->position().y, -10.0f, 0.05f) << "fell onto the ground once it was there";
}
