#pragma once
#include <memory>
#include <string>
#include <string_view>

#include "core/input/InputManager.h"
#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/input/ScriptedInput.h"
#include "engine/resources/TextAsset.h"
#include "tests/support/TestWorld.h"

namespace test {

// A headless world with the settings store and the input manager, as the main scene makes them.
// `builtInDefaults` false starts the settings from `defaultText` instead of the game's default text.
class InputTestWorld {
public:
    explicit InputTestWorld(bool builtInDefaults = false, std::string defaultText = "")
        : builtIn_(builtInDefaults), defaults_(std::make_unique<engine::TextAsset>("Defaults", std::string_view(defaultText))) {
        GameSettings::setMemoryProvider([] { return int64_t{4096}; });
        startManagers();
    }
    ~InputTestWorld() { GameSettings::setMemoryProvider(nullptr); }

    // Ends and restarts the settings store and the input manager, as quitting and starting the game
    // again would: the store writes its file when it goes and reads it when it comes back.
    void restart() {
        engine::destroyImmediate(input->gameObject());
        engine::destroyImmediate(settings->gameObject());
        startManagers();
    }

private:
    bool builtIn_;
    std::unique_ptr<engine::TextAsset> defaults_;  // outlives the world that refers to it

public:
    TestWorld w;
    GameSettings* settings = nullptr;
    InputManager* input = nullptr;
    engine::ScriptedInput& in() { return w.input(); }

private:
    void startManagers() {
        engine::GameObject* s = w.create("GameSettings");
        s->setActive(false);
        settings = s->addComponent<GameSettings>();
        if (!builtIn_) settings->defaultFile = defaults_.get();
        s->setActive(true);
        input = w.create("InputManager")->addComponent<InputManager>();
        InputManager::configureStandard(*input);
        w.step();  // start: the groups apply their settings
    }
};

}  // namespace test
