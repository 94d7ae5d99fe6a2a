#include "core/app/GameScenes.h"
#include "engine/app/Application.h"

int main(int argc, char** argv) {
    engine::Application app(argc, argv);
    if (!app.ok()) return 2;
    registerGameScenes();
    return app.run("Main");
}
