#pragma once
#include <gtest/gtest.h>

#include "app/GameHosts.h"
#include "career/CareerHost.h"
#include "core/runtime/HostRegistry.h"
#include "core/persistence/ProfileHost.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/resources/Resources.h"
#include "engine/ui/EventSystem.h"
#include "tests/support/TestWorld.h"
#include "tests/support/UiDriver.h"

namespace test {

// A headless world with the game's built-in screens made from their templates and the game's seams
// installed, as the first scene makes them.
class ScreenTest : public ::testing::Test {
protected:
    ScreenTest() : ui(world) {
        installGameHosts();
        engine::GameObject::create("EventSystem")->addComponent<engine::EventSystem>();
    }

    // A live copy of the built-in template at `path`.
    engine::GameObject* make(const char* path) {
        engine::GameObject* tpl = engine::Resources::load<engine::GameObject>(path);
        EXPECT_NE(tpl, nullptr) << path;
        return tpl ? engine::instantiate(tpl) : nullptr;
    }
    // Escape down in the next frame.
    void pressEscape() {
        world.input().tapKey(engine::KeyCode::Escape);
        world.step();
    }
    static bool shown(std::string_view path) { return UiDriver::find(path) != nullptr; }

    TestWorld world;
    UiDriver ui;
};

}  // namespace test
