#pragma once
#include <string>

#include "engine/core/Behaviour.h"

// Runs the map store's loading routine, one step per frame, until the map is in the scene; the
// map-loading screen shows `currentText` while it runs. A load that fails is reported to the player
// (MapLoadHost) and leads back to the menu instead of leaving an empty world.
class MapLoadRunner : public engine::Cloneable<MapLoadRunner> {
public:
    const char* typeName() const override { return "MapLoadRunner"; }

    std::string currentText;
    bool done = false;

    void start() override;

    // Starts loading the current map into the active scene (the profile code's map-load slot).
    static MapLoadRunner* begin();

private:
    engine::Coroutine run();
};
