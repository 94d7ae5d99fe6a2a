#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Event.h"
#include "engine/core/Generator.h"

namespace engine {

class Scene;

// Progress of an asynchronous scene load.
class AsyncOperation {
public:
    float progress() const { return progress_; }
    bool isDone() const { return done_; }
    Event<> completed;

private:
    friend class Runtime;
    float progress_ = 0.0f;
    bool done_ = false;
};

// Scenes are builder functions registered by name ("Main", "Game", "Editor"). Loading one replaces
// every loaded object except the persistent ones. A builder may be a routine yielding its progress
// (0..1), which an asynchronous load steps once per frame.
class SceneManager {
public:
    using Builder = std::function<void(Scene&)>;
    using SteppedBuilder = std::function<Generator<float>(Scene&)>;

    static void registerScene(const std::string& name, Builder builder);
    static void registerSteppedScene(const std::string& name, SteppedBuilder builder);
    static bool isRegistered(std::string_view name);
    static void unregisterAll();

    // Inside a frame the change happens at its end; outside a frame at once. False (and a log line)
    // for an unknown name.
    static bool loadScene(const std::string& name);
    // Null (and a log line) for an unknown name.
    static std::shared_ptr<AsyncOperation> loadSceneAsync(const std::string& name);
    static Scene& activeScene();
    static Event<Scene&>& sceneLoaded();
};

}  // namespace engine
