#include "engine/core/SceneManager.h"

#include <map>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneRegistry.h"

namespace engine {

namespace detail {
std::map<std::string, SceneEntry, std::less<>>& sceneRegistry() {
    static std::map<std::string, SceneEntry, std::less<>> r;
    return r;
}
}  // namespace detail

void SceneManager::registerScene(const std::string& name, Builder builder) {
    detail::sceneRegistry()[name] = {std::move(builder), nullptr};
}

void SceneManager::registerSteppedScene(const std::string& name, SteppedBuilder builder) {
    detail::sceneRegistry()[name] = {nullptr, std::move(builder)};
}

bool SceneManager::isRegistered(std::string_view name) {
    return detail::sceneRegistry().find(name) != detail::sceneRegistry().end();
}

void SceneManager::unregisterAll() { detail::sceneRegistry().clear(); }

bool SceneManager::loadScene(const std::string& name) { return Runtime::current().loadScene(name); }

std::shared_ptr<AsyncOperation> SceneManager::loadSceneAsync(const std::string& name) {
    return Runtime::current().loadSceneAsync(name);
}

Scene& SceneManager::activeScene() { return Runtime::current().activeScene(); }

Event<Scene&>& SceneManager::sceneLoaded() { return Runtime::current().sceneLoaded; }

}  // namespace engine
