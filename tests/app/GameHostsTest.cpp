// The real game's seams: every host interface a lower floor calls is installed by the composition
// root with the game's own implementation, and the calls reach their owners in the running "Game"
// scene (getting into the starter truck switches the on-screen controls, getting out switches back).
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>

#include "app/GameScenes.h"
#include "career/CareerHost.h"
#include "core/components/AppHost.h"
#include "core/input/OnScreenControls.h"
#include "core/persistence/ProfileHost.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneManager.h"
#include "engine/input/ScriptedInput.h"
#include "environment/player/Player.h"
#include "roads/GpsMapHost.h"
#include "roads/GraphMapHost.h"
#include "tests/app/GameFixture.h"
#include "ui/workshop/ModShopHost.h"
#include "vehicles/fleet/FleetHost.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/VehicleHost.h"
#include "vehicles/workshop/WorkshopHost.h"
#include "world/mapfile/MapCatalog.h"
#include "world/mapfile/MapLoadHost.h"
#include "world/mapfile/WorldMapStore.h"

using engine::KeyCode;

namespace {

// Installed, and by the game rather than the interface's own null object.
template <class Host>
void expectGameHost(const char* name) {
    Host* h = HostRegistry::find<Host>();
    ASSERT_NE(h, nullptr) << name << " is not installed";
    EXPECT_EQ(dynamic_cast<typename Host::Null*>(h), nullptr) << name << " is the null host";
}

OnScreenControls::Layout shownLayout() {
    return OnScreenControls::instance ? OnScreenControls::instance->shown() : OnScreenControls::Layout::None;
}

}  // namespace

TEST(GameHostsTest, TheGameSceneRunsOnTheGamesOwnHostsAndSeatAndFeetSwitchTheOnScreenControls) {
    test::Game g;
    ASSERT_TRUE(g.waitFor([&] { return g.playing(); })) << "the map and the starter truck are there";

    expectGameHost<AppHost>("AppHost");
    expectGameHost<ProfileHost>("ProfileHost");
    expectGameHost<MapLoadHost>("MapLoadHost");
    expectGameHost<CareerHost>("CareerHost");
    expectGameHost<GraphMapHost>("GraphMapHost");
    expectGameHost<VehicleHost>("VehicleHost");
    expectGameHost<FleetHost>("FleetHost");
    expectGameHost<WorkshopHost>("WorkshopHost");
    expectGameHost<ModShopHost>("ModShopHost");
    expectGameHost<GpsMapHost>("GpsMapHost");

    // On foot: the walking layout; the career sees the player standing in the world.
    g.w().stepSeconds(2.0);
    EXPECT_EQ(shownLayout(), OnScreenControls::Layout::Player);
    EXPECT_TRUE(host<CareerHost>().playerOnFoot().has_value());
    EXPECT_FALSE(host<CareerHost>().drivenVehicle().has_value());

    // Into the truck by its door: the driving layout.
    DrivableVehicle* truck = test::Game::truck();
    ASSERT_TRUE(truck->exitPos.get());
    Player::instance->teleport(truck->exitPos.get(), engine::Vector3::zero());
    g.w().step(5);
    g.tap(KeyCode::F);
    ASSERT_EQ(DrivableVehicle::actual, truck) << "the player sits in the truck";
    EXPECT_EQ(shownLayout(), OnScreenControls::Layout::Vehicle);
    EXPECT_FALSE(host<CareerHost>().playerOnFoot().has_value()) << "a seated player is not on foot";
    EXPECT_TRUE(host<CareerHost>().drivenVehicle().has_value());

    // Out again: walking.
    g.tap(KeyCode::Return);
    ASSERT_EQ(DrivableVehicle::actual, nullptr);
    EXPECT_EQ(shownLayout(), OnScreenControls::Layout::Player);
    EXPECT_TRUE(host<CareerHost>().playerOnFoot().has_value());
}
