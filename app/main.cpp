#include <cstdio>
#include <string>

#include "app/GameScenes.h"
#include "engine/app/Application.h"
#include "engine/render/SdlWindow.h"
#include "ui/ScreenshotAfterLoad.h"

int main(int argc, char** argv) {
    auto gameOptions = gameCommandLineOptions();
    engine::Application app(argc, argv, gameOptions);
    if (!app.ok()) return app.exitCode();
    // With a display the game draws in an SDL2 + OpenGL window; without one it runs headless.
    engine::Application::setWindowFactory(engine::SdlWindow::factory());
    if (app.runsHeadless() && !ScreenshotAfterLoad::requested(app.options().extra).empty()) {
        // Headless nothing is drawn: the file would hold an empty picture, not the game.
        std::fprintf(stderr, "openhaul: --screenshot needs a window: a headless run has no picture to save\n%s",
                     engine::Application::usage(gameOptions).c_str());
        return 2;
    }
    if (std::string error = ScreenshotAfterLoad::optionError(app.options().extra); !error.empty()) {
        std::fprintf(stderr, "openhaul: %s\n%s", error.c_str(), engine::Application::usage(gameOptions).c_str());
        return 2;
    }
    registerGameScenes();
    return app.run("Main");
}
