#include "ui/ScreenshotAfterLoad.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "core/persistence/ObjectStateStore.h"
#include "engine/app/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/render/ScreenCapture.h"
#include "engine/render/Screen.h"
#include "environment/GameClock.h"
#include "environment/rain/RainController.h"
#include "environment/sky/CelestialLight.h"
#include "environment/sky/SkyCloudRenderer.h"
#include "environment/weather/WeatherController.h"
#include "core/runtime/MapOrigin.h"
#include "editor/EditorSelection.h"
#include "engine/math/Ray.h"
#include "engine/physics/PhysicsTypes.h"
#include "ui/MapLoadScreen.h"
#include "ui/map/MapScreen.h"
#include "ui/workshop/ModShopSession.h"
#include "ui/workshop/VehicleServiceArea.h"
#include "vehicles/fleet/VehicleSet.h"
#include "world/mapfile/MapCatalog.h"
#include "vehicles/unit/DrivableVehicle.h"
#include "world/mapfile/WorldMapStore.h"
#include "world/terrain/TerrainManager.h"

std::filesystem::path ScreenshotAfterLoad::requested(const std::vector<std::string>& extra) {
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "--screenshot") return extra[i + 1];
    return {};
}

namespace {
// The hour after "--time", when it is a number from 0 to 24 with nothing after it.
std::optional<double> hourOf(const std::string& text) {
    try {
        std::size_t used = 0;
        const double h = std::stod(text, &used);
        if (used == text.size() && h >= 0.0 && h <= 24.0) return h;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

// The size after "--window", as WIDTHxHEIGHT of at least 320 x 240 pixels.
std::optional<std::pair<int, int>> windowSizeOf(const std::string& text) {
    int w = 0, h = 0;
    char tail = 0;
    if (std::sscanf(text.c_str(), "%dx%d%c", &w, &h, &tail) == 2 && w >= 320 && h >= 240 && w <= 8192 && h <= 8192)
        return std::pair{w, h};
    return std::nullopt;
}

// The vehicle the picture options mean by "the first vehicle": the first the scene holds, or none
// while the fleet has not put its vehicles out yet.
DrivableVehicle* firstVehicle() {
    auto vehicles = engine::findObjectsOfType<DrivableVehicle>();
    return vehicles.empty() ? nullptr : vehicles.front();
}
}  // namespace

std::string ScreenshotAfterLoad::optionError(const std::vector<std::string>& extra) {
    for (size_t i = 0; i + 1 < extra.size(); ++i)
        if (extra[i] == "--time" && !hourOf(extra[i + 1]))
            return "--time needs an hour of the day from 0 to 24, not '" + extra[i + 1] + "'";
        else if (extra[i] == "--window" && !windowSizeOf(extra[i + 1]))
            return "--window needs WIDTHxHEIGHT in pixels (at least 320x240), not '" + extra[i + 1] + "'";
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
    auto* shot = g->addComponent<ScreenshotAfterLoad>();
    shot->path = p;
    const auto& extra = app->options().extra;
    for (size_t i = 0; i + 1 < extra.size(); ++i) {
        if (extra[i] == "--time") shot->hour = hourOf(extra[i + 1]).value_or(-1.0);
        if (extra[i] == "--weather") shot->weather = extra[i + 1];
        if (extra[i] == "--measure-fps") shot->measureFrames = std::max(0, std::atoi(extra[i + 1].c_str()));
        // The picture at another window size: the screens' layouts at 4:3 or full HD.
        if (extra[i] == "--window") shot->window = windowSizeOf(extra[i + 1]);
        if (extra[i] == "--at") {
            engine::Vector3 v;
            if (std::sscanf(extra[i + 1].c_str(), "%f,%f,%f", &v.x, &v.y, &v.z) == 3) shot->at = v;
            else engine::Log::error("--at needs X,Z,YAW (map metres and degrees), not '", extra[i + 1], "'");
        }
    }
    for (const std::string& a : extra) {
        if (a == "--in-vehicle") shot->inVehicle = true;
        if (a == "--open-map") shot->openMap = true;
        if (a == "--open-workshop") shot->openWorkshop = true;
        if (a == "--open-editor") shot->openEditor = true;
        if (a == "--headlights") shot->headlights = true;
    }
}

bool ScreenshotAfterLoad::applyEnvironment() {
    if (hour >= 0.0)
        if (GameClock* clock = GameClock::instance) clock->setTime(std::floor(clock->getTime() / 24.0) * 24.0 + GameClock::wrapHours(hour));
    if (!weather.empty())
        if (WeatherController* w = WeatherController::instance) {
            if (!w->setWeatherNow(weather)) {
                // A picture of some other weather would pass for the one asked for.
                std::string known;
                for (const auto& t : w->weaters) known += (known.empty() ? "" : ", ") + t.name;
                engine::Log::error("--weather: no weather type '", weather, "' (there are ", known, "); no picture");
                return false;
            }
            w->applyWeather();
            if (RainController* rain = RainController::instance) rain->settle();
        }
    for (CelestialLight* l : {CelestialLight::sun, CelestialLight::moon})
        if (l && GameClock::instance) l->step(GameClock::instance->getDayFraction());
    for (SkyCloudRenderer* sky : engine::findObjectsOfType<SkyCloudRenderer>()) sky->redraw();
    engine::Log::info("Picture at ", GameClock::formatTime(GameClock::currentTime()), ", sun height ",
                      CelestialLight::sunDirection().y, ", weather ",
                      WeatherController::instance ? WeatherController::instance->currentIndex() : -1);
    return true;
}

void ScreenshotAfterLoad::openViews() {
    if (openEditor && !EditorSelection::editorRunning()) {
        // The editor is a scene of its own: its copy of this component takes the picture there.
        engine::Log::info("Opening the editor for the picture");
        MapCatalog::getInstance().editMap(MapCatalog::getInstance().getCurrentMap());
        setEnabled(false);
        return;
    }
    if (openMap) MapScreen::open();
    if (openWorkshop) {
        auto areas = engine::findObjectsOfType<VehicleServiceArea>();
        ModShopSession::getOrCreate()->enter(areas.empty() ? nullptr : areas.front());
    }
}

bool ScreenshotAfterLoad::placeVehicle() {
    if (placing_ == 3) return true;
    DrivableVehicle* v = firstVehicle();
    if (!v) {
        // The fleet puts its vehicles out a little after the map is in.
        if (++waitedForVehicle_ < 600) return false;
        engine::Log::error("--at: no vehicle to place");
        at.reset();
        return true;
    }
    auto* set = dynamic_cast<VehicleSet*>(v->group());
    const engine::Quaternion facing = engine::Quaternion::euler(0.0f, at->z, 0.0f);
    // Seated first, so that the world streams in around the vehicle; held high above the point until
    // the ground there is in, then put down on it.
    if (placing_ == 0) {
        if (!DrivableVehicle::actual) v->enterAsPlayer();
        v->teleport(MapOrigin::worldToLocal(engine::Vector3D(at->x, 400.0, at->y)), facing);
        if (set) set->holdUntilGround(nullptr);
        placing_ = 1;
        return false;
    }
    const engine::Vector3 above = MapOrigin::worldToLocal(engine::Vector3D(at->x, 1000.0, at->y));
    engine::RaycastHit hit = EditorSelection::groundRaycast(engine::Ray(above, engine::Vector3::down()), 2000.0f);
    if (placing_ == 1) {
        if (!hit.collider) return false;
        v->teleport(hit.point + engine::Vector3(0, 1.0f, 0), facing);
        if (set) set->holdUntilGround(nullptr);
        placing_ = 2;
        return false;
    }
    if (set && set->holdingForGround()) return false;
    placing_ = 3;
    return true;
}

bool ScreenshotAfterLoad::measuring() {
    if (measureFrames <= 0 || measured_ >= measureFrames) return false;
    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    if (measured_ < 0) {
        // Uncapped while timed, so the figure says what the machine can draw, not the cap.
        cappedRate_ = engine::Application::targetFrameRate();
        engine::Application::setTargetFrameRate(0);
        measureStart_ = now;
        measured_ = 0;
        return true;
    }
    if (++measured_ < measureFrames) return true;
    const double seconds = now - measureStart_;
    const double fps = seconds > 0.0 ? double(measureFrames) / seconds : 0.0;
    engine::Application::setTargetFrameRate(cappedRate_);
    engine::Log::info("Frames per second: ", fps, " over ", measureFrames, " frames");
    std::printf("openhaul: %.1f frames per second over %d frames (%.1f ms a frame)\n", fps, measureFrames,
                seconds * 1000.0 / double(measureFrames));
    std::fflush(stdout);
    return false;
}

bool ScreenshotAfterLoad::vehiclesDown() {
    if (waitedForGround_ < 0) return true;
    auto vehicles = engine::findObjectsOfType<DrivableVehicle>();
    bool down = !vehicles.empty();
    for (DrivableVehicle* v : vehicles)
        if (auto* set = dynamic_cast<VehicleSet*>(v->group()); set && set->holdingForGround()) down = false;
    if (down) {
        waitedForGround_ = -1;  // once down, the picture no longer waits for them
        return true;
    }
    if (++waitedForGround_ < 600) return false;
    engine::Log::error("Screenshot: ", vehicles.empty() ? "no vehicle was put out" : "a vehicle is still held above the ground",
                       " after ", waitedForGround_, " frames; taking the picture as it is");
    waitedForGround_ = -1;
    return true;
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
    if (at && !placeVehicle()) {
        settled_ = 0;
        return;
    }
    // The settling frames count from when the vehicles stand on the ground: on a slow machine the
    // fleet puts them out, and the ground streams in under them, well after the load has ended.
    if (!openEditor && !EditorSelection::editorRunning() && !vehiclesDown()) {
        settled_ = 0;
        return;
    }
    // Once the map is in: the quality levels set the window's size while the game starts.
    if (settled_ == 0 && window) engine::Screen::setResolution(window->first, window->second, false);
    if (++settled_ == 1 && !applyEnvironment()) {
        engine::Application::setExitCode(2);
        engine::Application::quit();
        taken_ = reported_ = true;
        return;
    }
    // A slow (software-drawn) frame is many game minutes: the picture keeps the hour it was asked for.
    if (hour >= 0.0 && GameClock::instance) {
        GameClock* clock = GameClock::instance;
        clock->setTime(std::floor(clock->getTime() / 24.0) * 24.0 + GameClock::wrapHours(hour));
    }
    // Seated a while before the picture: the cab view and the driving display settle too.
    if (inVehicle && settled_ == settleFrames / 3 && !DrivableVehicle::actual) {
        if (DrivableVehicle* v = firstVehicle()) v->enterAsPlayer();
        else engine::Log::error("--in-vehicle: no vehicle to sit in");
    }
    if (headlights && settled_ == settleFrames / 3) {
        DrivableVehicle* v = DrivableVehicle::actual ? DrivableVehicle::actual : firstVehicle();
        if (auto* state = v ? v->getComponent<ObjectStateStore>() : nullptr) state->setBool("ForceLightOn", true);
        else engine::Log::error("--headlights: no vehicle");
    }
    if (settled_ == settleFrames / 3) openViews();
    if (openEditor && !EditorSelection::editorRunning()) return;
    if (settled_ < settleFrames) return;
    // The ground streams in after the load (the editor has no player to wait for): a while longer
    // for its first tile.
    if (TerrainManager* terrain = TerrainManager::instance; terrain && terrain->loadedTiles.empty() && settled_ < settleFrames * 20)
        return;
    if (measuring()) return;
    engine::ScreenCapture::captureScreenshot(path);
    taken_ = true;
}
