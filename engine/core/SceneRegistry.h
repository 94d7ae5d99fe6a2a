#pragma once
// The table of registered scene builders (internal to the core).
#include <functional>
#include <map>
#include <string>

#include "engine/core/SceneManager.h"

namespace engine::detail {

struct SceneEntry {
    SceneManager::Builder plain;
    SceneManager::SteppedBuilder stepped;
};

std::map<std::string, SceneEntry, std::less<>>& sceneRegistry();

}  // namespace engine::detail
