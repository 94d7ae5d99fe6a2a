#pragma once

// Registers the game's scenes with the scene manager: "Main" is where the game starts.
void registerGameScenes();
