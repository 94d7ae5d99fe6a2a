#include "app/GameScenes.h"
#include "engine/app/Application.h"
#include "engine/render/SdlWindow.h"

int main(int argc, char** argv) {
    engine::Application app(argc, argv);
    if (!app.ok()) return 2;
    // With a display the game draws in an SDL2 + OpenGL window; without one it runs headless.
    engine::Application::setWindowFactory(engine::SdlWindow::factory());
    registerGameScenes();
    return app.run("Main");
}
