// Getting into a built-in truck and out again: the player, the camera rigs and the game camera.
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "engine/core/Time.h"
#include "environment/camera/CabSeatCamera.h"
#include "environment/camera/GameCamera.h"
#include "environment/camera/OnFootLookCamera.h"
#include "environment/camera/OrbitCamera.h"
#include "tests/environment/player/PlayerFixture.h"
#include "vehicles/unit/DrivableVehicle.h"

using namespace player_test;

namespace {

// The camera rigs that are switched on now.
int activeRigs() { return static_cast<int>(engine::findObjectsOfType<CameraRig>().size()); }

}  // namespace

TEST(VehicleSeatTest, GettingInHandsTheViewToTheVehicleAndGettingOutStandsThePlayerAtTheExit) {
    PlayerWorld pw;
    // The truck faces -x; the test reads its door and exit points.
    GameObject* truck = vehicle_test::spawn("Tractor4x2", {0, 0.4f, 20}, Quaternion::euler(0, -90, 0));
    ASSERT_NE(truck, nullptr);
    auto* v = truck->getComponent<DrivableVehicle>();
    ASSERT_NE(v, nullptr);
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.stepSeconds(1.0);

    // Far from the door "Door" does nothing.
    pw.press("Door");
    EXPECT_EQ(DrivableVehicle::actual, nullptr);
    EXPECT_TRUE(p->isActive());

    // At the door: in.
    p->teleport(v->doorPos.get(), {});
    pw.w.step();
    pw.press("Door");
    ASSERT_EQ(DrivableVehicle::actual, v);
    EXPECT_FALSE(p->isActive());
    auto* orbit = v->cameras[0]->getComponent<OrbitCamera>();
    ASSERT_NE(orbit, nullptr);
    EXPECT_EQ(CameraRig::actual, orbit);
    GameCamera* cam = GameCamera::existing();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->transform()->parent(), orbit->transform());
    pw.w.step(5);
    EXPECT_EQ(activeRigs(), 1);
    EXPECT_TRUE(cam->gameObject()->activeInHierarchy());
    // The orbit looks at its anchor from behind the truck.
    Vector3 toAnchor = orbit->anchor()->position() - cam->transform()->position();
    EXPECT_GT(Vector3::dot(toAnchor.normalized(), cam->transform()->forward()), 0.999f);
    EXPECT_GT(Vector3::dot(flat(toAnchor), truck->transform()->forward()), 0.9f);

    // "Camera" in the seat: the cab view.
    pw.press("Camera");
    auto* cab = v->cameras[1]->getComponent<CabSeatCamera>();
    ASSERT_NE(cab, nullptr);
    EXPECT_EQ(CameraRig::actual, cab);
    EXPECT_FALSE(orbit->gameObject()->activeSelf());
    EXPECT_EQ(cam->transform()->parent(), cab->head());
    pw.w.step(3);
    EXPECT_EQ(activeRigs(), 1);
    EXPECT_NEAR((cam->transform()->position() - cab->head()->position()).magnitude(), 0.0f, 1e-4f);
    EXPECT_TRUE(cam->isInside()) << "the cab seat is inside the truck's shell";

    // Out: at the exit point, on the ground, facing the exit point's way, and the view keeps it.
    v->exitVehicle();
    EXPECT_EQ(DrivableVehicle::actual, nullptr);
    EXPECT_TRUE(p->isActive());
    EXPECT_EQ(CameraRig::actual, p->cameras[0].get());
    engine::Transform* exit = v->exitPos.get();
    Vector3 exitFwd = flat(exit->forward());
    for (int frames : {1, 30}) {
        SCOPED_TRACE(frames);
        pw.w.step(frames);
        Vector3 at = p->transform()->position();
        EXPECT_NEAR(at.x, exit->position().x, 0.02f);
        EXPECT_NEAR(at.z, exit->position().z, 0.02f);
        EXPECT_NEAR(at.y, 0.0f, 0.05f);
        EXPECT_GT(Vector3::dot(flat(p->cameras[0]->transform()->forward()), exitFwd), 0.999f);
        EXPECT_GT(Vector3::dot(flat(cam->transform()->forward()), exitFwd), 0.999f);
        EXPECT_GT(Vector3::dot(p->transform()->forward(), exitFwd), 0.999f);
        EXPECT_EQ(activeRigs(), 1);
    }
    EXPECT_EQ(cam->transform()->parent(), p->cameras[0]->transform());

    // Saved while seated: the seat's set index (none here: a loose truck) reads -1.
    p->saveToProfile();
    EXPECT_EQ(pw.profile->getInt("PlayerSitIndex", 7), -1);
}

TEST(VehicleSeatTest, APlayerSavedInAVehicleSitsInItAgainOnceTheFleetHasMadeIt) {
    PlayerWorld pw;
    GameObject* truck = vehicle_test::spawn("Tractor4x2", {0, 0.4f, 20});
    ASSERT_NE(truck, nullptr);
    auto* v = truck->getComponent<DrivableVehicle>();
    // An empty fleet; the truck becomes its live set 2 only later.
    auto* fleet = pw.w.create("Fleet")->addComponent<VehicleFleet>();
    pw.profile->setInt("PlayerSitIndex", 2);
    Player* p = pw.spawn();
    ASSERT_NE(p, nullptr);
    pw.w.step(10);
    EXPECT_EQ(DrivableVehicle::actual, nullptr);
    auto* set = pw.w.create("Set 2")->addComponent<VehicleSet>();
    set->index = 2;
    set->vehicles = std::vector<engine::Ref<VehicleUnit>>{engine::Ref<VehicleUnit>(v)};
    fleet->vehiclesInstances.emplace_back(set);
    pw.w.step(2);
    EXPECT_EQ(DrivableVehicle::actual, v);
    EXPECT_FALSE(p->isActive());
    EXPECT_EQ(CameraRig::actual, v->cameras[0]->getComponent<CameraRig>());
}
