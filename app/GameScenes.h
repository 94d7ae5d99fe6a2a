#pragma once
#include <vector>

#include "engine/app/Application.h"

// Registers the game's scenes with the scene manager: "Main" is where the game starts.
void registerGameScenes();

// The scene builders' shared steps.
namespace engine {
class GameObject;
}
// The managers the whole game reaches through their instance; made once and kept across scene loads.
void makeCoreManagers();
// A copy of a built-in template; null (logged) when there is none.
engine::GameObject* instantiateTemplate(const char* path);
// The world a map loads into: store, terrain, object streamer, main graphs and the game camera.
// `editor` opens the map as the world editor does (on its working copy).
void makeWorld(bool editor);

namespace engine {
class Scene;
}
// "Editor": the world editor on the current map (MapCatalog::editMap); the map-load step fills it.
void buildEditorScene(engine::Scene& scene);
// The editor's save (Ctrl+S): the open map written over its "map.dat"; false when it failed.
bool saveEditedMap();

// The game's own command-line options (the engine's come on top): anything else is refused.
std::vector<engine::CommandLineOption> gameCommandLineOptions();
