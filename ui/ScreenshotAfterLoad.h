#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/math/Vector3.h"

// `--screenshot FILE` on the command line: once the map has loaded and the player is in the world,
// wait a moment for the cameras to settle, save a PNG of the screen and quit. Used by the window test
// and handy for bug reports.
class ScreenshotAfterLoad : public engine::Cloneable<ScreenshotAfterLoad> {
public:
    const char* typeName() const override { return "ScreenshotAfterLoad"; }

    std::filesystem::path path;
    // Frames between the end of the load and the picture.
    int settleFrames = 90;
    // Clock hour (0..24) and weather type to show, set once the map is in (-1 / empty: as they are).
    double hour = -1.0;
    std::string weather;
    // The player sits in the first vehicle before the picture (`--in-vehicle`): the driving view.
    bool inVehicle = false;
    // `--at X,Z,YAW`: the player sits in the first vehicle, which is put on the ground at that map
    // point facing that way (degrees) before the picture, for a look at any place of the map.
    std::optional<engine::Vector3> at;

    // The file named after "--screenshot" among the game's own arguments, empty when there is none.
    static std::filesystem::path requested(const std::vector<std::string>& extraArguments);
    // Adds one to the scene when the command line asks for it.
    static void installFromCommandLine();

    void update() override;

private:
    void applyEnvironment();
    // Puts the vehicle at `at`; true once it stands there on the ground.
    bool placeVehicle();
    int placing_ = 0, waitedForVehicle_ = 0;
    int settled_ = 0;
    bool taken_ = false;
    bool reported_ = false;
};
