/*
 * Builds the world the walking-player tests run in and offers shortcuts to spawn, steer and press
 * buttons. The constructor prepares profile, input and start point but no player, so a test can
 * still change the profile or add colliders before it calls spawn(). Axis values stay set across
 * steps: walk() holds until it is called again, while press() lasts one step.
 */
#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "app/GameHosts.h"
#include "core/input/InputManager.h"
#include "core/persistence/ProfileManager.h"
#include "core/persistence/ProfileStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/resources/Resources.h"
#include "environment/player/Player.h"
#include "tests/support/TestWorld.h"
#include "tests/vehicles/VehicleTestUtil.h"
#include "environment/camera/CameraRig.h"
#include "vehicles/unit/VehicleHost.h"
#include "core/runtime/HostRegistry.h"
#include "world/objects/WorldObject.h"

namespace player_test {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;

// A headless world with a profile, the game's input model, flat ground and a player start at
// (5, 0, 5) facing +x; the player comes from the built-in "Player" template.
struct PlayerWorld {
    test::TestWorld w;
    ProfileManager* manager = nullptr;
    std::shared_ptr<ProfileStore> profile;
    InputManager* input = nullptr;
    GameObject* start = nullptr;

    explicit PlayerWorld(bool flatGround = true) {
        installGameHosts();
        manager = w.create("Profiles")->addComponent<ProfileManager>();
        std::filesystem::create_directories(w.dataDir() / "Profile A");
        profile = std::make_shared<ProfileStore>((w.dataDir() / "Profile A").string());
        manager->profile = profile;
        input = vehicle_test::inputManager();
        if (flatGround) vehicle_test::ground();
        start = w.create("PlayerStart");
        start->addComponent<WorldObject>()->type = WorldObjectType::PlayerStart;
        // A yaw of 90 turns forward from +z to +x, so forward input raises x and right input
        // lowers z.
        start->transform()->setPositionAndRotation({5, 0, 5}, Quaternion::euler(0, 90, 0));
    }
    // Runs one step after instantiating, so Player::instance is set when it is returned. ASSERT_NE
    // cannot be used in a function that returns a value, hence the null return, which callers must
    // check.
    Player* spawn() {
        const auto* tpl = engine::Resources::load<GameObject>("Player");
        EXPECT_NE(tpl, nullptr);
        if (!tpl) return nullptr;
        engine::instantiate(tpl);
        w.step();
        return Player::instance;
    }
    // Writes all four half axes on each call, so no earlier direction lingers: walk(0, -0.5f) sets
    // "Vertical-" to 0.5 and the other three to 0.
    void walk(float h, float v) {
        input->setAxisValue("Horizontal+", h > 0 ? h : 0.0f);
        input->setAxisValue("Horizontal-", h < 0 ? -h : 0.0f);
        input->setAxisValue("Vertical+", v > 0 ? v : 0.0f);
        input->setAxisValue("Vertical-", v < 0 ? -v : 0.0f);
    }
    // One frame with the button down.
    void press(const char* button) {
        input->setAxisValue(button, 1.0f);
        w.step();
        input->setAxisValue(button, 0.0f);
    }
    // The size is the full extent, so a slab 1 high centred at y -0.5 has its top at y 0.
    static GameObject* wall(Vector3 centre, Vector3 size) {
        GameObject* g = GameObject::create("Wall");
        g->transform()->setPosition(centre);
        g->addComponent<engine::BoxCollider>()->setSize(size);
        return g;
    }
};

// Drops the height so that headings compare without pitch; a vertical vector has no heading left.
inline Vector3 flat(Vector3 v) {
    Vector3 h{v.x, 0, v.z};
    return h.normalized();
}

}  // namespace player_test
