#pragma once
#include <gtest/gtest.h>

#include <string>

#include "content/vehicles/VehicleTemplates.h"
#include "core/input/InputManager.h"
#include "core/persistence/ObjectStateStore.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "vehicles/unit/SimpleVehicleController.h"
#include "vehicles/unit/VehicleServices.h"

namespace vehicle_test {

using namespace engine;

// A flat ground box on the world's ground layer ("Default"), its top at y = 0, optionally tilted
// (rays lose precision on far larger boxes),
// about the x axis (positive: the ground rises toward +z).
inline GameObject* ground(float tiltDegrees = 0.0f, Vector3 size = {500, 2, 500}) {
    GameObject* g = GameObject::create("Ground");
    g->transform()->setRotation(Quaternion::euler(-tiltDegrees, 0, 0));
    g->transform()->setPosition(g->transform()->rotation() * Vector3(0, -size.y * 0.5f, 0));
    g->addComponent<BoxCollider>()->setSize(size);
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

}  // namespace vehicle_test
