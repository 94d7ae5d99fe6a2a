#include "core/app/GameScenes.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/SceneManager.h"

void registerGameScenes() {
    // The start-up flow (logo, profile, map loading) builds on this scene as it arrives; for now the
    // game opens on an empty world root.
    engine::SceneManager::registerScene("Main", [](engine::Scene&) {
        engine::GameObject::create("GameRoot");
        engine::Log::info("Main scene ready");
    });
}
