#pragma once
#include <algorithm>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "content/vehicles/VehicleTemplates.h"
#include "core/input/InputManager.h"
#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/HeightfieldCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"
#include "vehicles/fleet/VehicleFleet.h"
#include "vehicles/fleet/VehicleSet.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/VehicleHost.h"
#include "core/runtime/HostRegistry.h"

namespace vehicle_test {

using namespace engine;

// Ground on the world's ground layer ("Default"): a height field of `size` metres centred on the
// origin, at height 0 there and rising by `grade` (0.1: ten per cent) per metre toward +z. A height
// field and not a box: rays against a box this large carry centimetres of noise.
inline GameObject* ground(float grade = 0.0f, float size = 600.0f) {
    constexpr int n = 61;
    auto heights = std::make_shared<std::vector<float>>(n * n);
    for (int z = 0; z < n; ++z)
        for (int x = 0; x < n; ++x) (*heights)[z * n + x] = grade * (-size / 2 + size * z / (n - 1));
    GameObject* g = GameObject::create("Ground");
    g->transform()->setPosition({-size / 2, 0, -size / 2});
    g->addComponent<HeightfieldCollider>()->setHeights(n, size, size, heights);
    return g;
}

// A copy of a catalogue part at a pose.
inline GameObject* spawn(const std::string& name, Vector3 position, Quaternion rotation = Quaternion::identity()) {
    GameObject* tpl = Resources::load<GameObject>(VehicleTemplates::partPath(name));
    EXPECT_NE(tpl, nullptr) << name;
    return tpl ? instantiate(tpl, position, rotation) : nullptr;
}

// The input manager of the game, without settings: driven through its virtual values.
inline InputManager* inputManager() {
    auto* m = GameObject::create("InputManager")->addComponent<InputManager>();
    InputManager::configureStandard(*m);
    return m;
}

// The fleet, without catalogue or profile, started at once so that its first load (which takes
// every live set in) is over before sets are listed as live with `live`.
inline VehicleFleet* emptyFleet(test::TestWorld& w) {
    auto* f = w.create("Fleet")->addComponent<VehicleFleet>();
    w.step();
    return f;
}

// Lists `parts` as one live combination of the fleet, the way the fleet does with the parts it
// spawns; the set object stays inactive, so nothing of it is loaded or stored.
inline VehicleSet* live(VehicleFleet* fleet, std::initializer_list<VehicleUnit*> parts) {
    GameObject* o = GameObject::create("LiveSet");
    o->setActive(false);
    auto* set = o->addComponent<VehicleSet>();
    set->vehicles.emplace();
    for (VehicleUnit* u : parts) set->vehicles->emplace_back(u);
    fleet->vehiclesInstances.emplace_back(set);
    return set;
}

// The pedals and the steering as the on-screen controls set them (steer > 0 turns left).
inline void drive(InputManager* input, float thrust, float brake, float steer) {
    input->setAxisValue("Thrust+", thrust);
    input->setAxisValue("Brake+", brake);
    input->setAxisValue("Steer+", std::max(steer, 0.0f));
    input->setAxisValue("Steer-", std::max(-steer, 0.0f));
}

}  // namespace vehicle_test
