#pragma once
#include <vector>

#include "engine/app/Application.h"

// Registers the game's scenes with the scene manager: "Main" is where the game starts.
void registerGameScenes();

// The game's own command-line options (the engine's come on top): anything else is refused.
std::vector<engine::CommandLineOption> gameCommandLineOptions();
