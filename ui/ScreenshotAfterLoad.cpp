#include "ui/ScreenshotAfterLoad.h"

#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/render/ScreenCapture.h"
#include "ui/MapLoadScreen.h"
#include "world/mapfile/WorldMapStore.h"

std::filesystem::path ScreenshotAfterLoad::requested(const std::vector<std::string>& extra) {
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "--screenshot") return extra[i + 1];
    return {};
}

void ScreenshotAfterLoad::installFromCommandLine() {
    engine::Application* app = engine::Application::instance();
    if (!app) return;
    std::filesystem::path p = requested(app->options().extra);
    if (p.empty()) return;
    if (engine::Application::isHeadless()) {
        // The window could not be opened after all: nothing is drawn, so there is no picture to save.
        engine::Log::error("No screenshot: this run has no window, so it has no picture");
        engine::Application::setExitCode(2);
        engine::Application::quit();
        return;
    }
    auto* g = engine::GameObject::create("ScreenshotAfterLoad");
    g->addComponent<ScreenshotAfterLoad>()->path = p;
}

void ScreenshotAfterLoad::update() {
    if (taken_) {
        if (reported_) return;
        reported_ = true;
        // The picture is written at the end of the frame it was asked in.
        engine::Log::info("Screenshot saved: ", path.string());
        engine::Application::quit();
        setEnabled(false);
        return;
    }
    WorldMapStore* store = WorldMapStore::instance;
    bool loading = MapLoadScreen::instance && MapLoadScreen::instance->isLoading();
    if (!store || !store->finishedLoad || loading) {
        settled_ = 0;
        return;
    }
    if (++settled_ < settleFrames) return;
    engine::ScreenCapture::captureScreenshot(path);
    taken_ = true;
}
