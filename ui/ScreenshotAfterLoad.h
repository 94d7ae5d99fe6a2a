#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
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
    // What is opened before the picture: the map screen (`--open-map`), the workshop
    // (`--open-workshop`) or the world editor on the current map (`--open-editor`; the picture is
    // then taken in the "Editor" scene once its map is in).
    bool openMap = false;
    bool openWorkshop = false;
    bool openEditor = false;
    // The window's size for the picture (`--window WxH`), when another than the game's own.
    std::optional<std::pair<int, int>> window;
    // The first vehicle's low beams are on for the picture (`--headlights`).
    bool headlights = false;

    // `--at X,Z,YAW`: the player sits in the first vehicle, which is put on the ground at that map
    // point facing that way (degrees) before the picture, for a look at any place of the map.
    std::optional<engine::Vector3> at;

    // `--measure-fps N`: once settled, N frames are timed without the frame-rate cap and the frames
    // per second printed before the picture (a figure for software OpenGL runs; 0: none).
    int measureFrames = 0;

    // A mistake in the picture options ("--time" not an hour from 0 to 24), or empty.
    static std::string optionError(const std::vector<std::string>& extraArguments);

    // The file named after "--screenshot" among the game's own arguments, empty when there is none.
    static std::filesystem::path requested(const std::vector<std::string>& extraArguments);
    // Adds one to the scene when the command line asks for it.
    static void installFromCommandLine();

    void update() override;

private:
    bool applyEnvironment();
    // True while the frames of `--measure-fps` are still being timed.
    bool measuring();
    void openViews();
    // Puts the vehicle at `at`; true once it stands there on the ground.
    bool placeVehicle();
    // True once the fleet has put its vehicles out and none is held above the ground waiting for
    // it to stream in (or after a bounded wait, with a line): the picture is of the world at rest.
    bool vehiclesDown();
    int placing_ = 0, waitedForVehicle_ = 0, waitedForGround_ = 0;
    int settled_ = 0;
    // Frames timed so far and when the timing began.
    int measured_ = -1;
    double measureStart_ = 0.0;
    int cappedRate_ = 0;
    bool taken_ = false;
    bool reported_ = false;
};
