/*
 * Opens an SDL window with an OpenGL context, installs its render device and keeps Screen in step
 * with the window's real size. open() builds everything in dependency order and undoes the
 * finished steps on failure, while the destructor takes it apart in reverse. During the run,
 * pumpEvents drains the event queue and present swaps the buffers and then waits for the target
 * frame rate. Size changes, whether from the user or from Screen::setResolution, end in
 * refreshSize, which updates the cached size, Screen and the device.
 */
#include "engine/render/SdlWindow.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <thread>

#include "engine/app/Application.h"
#include "engine/core/Log.h"
#include "engine/core/PlatformEvents.h"
#include "engine/render/GLRenderDevice.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/Screen.h"

namespace engine {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowSettings& s) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Log::warning("No window: SDL video could not start (", SDL_GetError(), ")");
        return nullptr;
    }
    // SDL reads these attributes when it creates the window and the context, so they have to be
    // set before both.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (s.fullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    SDL_Window* win = SDL_CreateWindow(s.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, s.width, s.height, flags);
    if (!win) {
        Log::warning("No window: ", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    SDL_GLContext ctx = SDL_GL_CreateContext(win);
    // Creating the context also makes it current, which epoxy_gl_version needs, so the null test
    // must come first. The version is major times ten plus minor: 33 means 3.3, and 32 is turned
    // down.
    if (!ctx || epoxy_gl_version() < 33) {
        Log::warning("No window: OpenGL 3.3 core is not available (", ctx ? "too old" : SDL_GetError(), ")");
        if (ctx) SDL_GL_DeleteContext(ctx);
        SDL_DestroyWindow(win);
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        return nullptr;
    }
    std::unique_ptr<SdlWindow> w(new SdlWindow());
    w->window_ = win;
    w->context_ = ctx;
    w->device_ = std::make_unique<GLRenderDevice>();
    w->setVSync(s.vsync);
    // Runs after device_ is set, so that the device receives the initial size too; refreshSize
    // skips a null device.
    w->refreshSize();
    RenderDevice::install(w->device_.get());
    SdlWindow* raw = w.get();
    // The handler holds a plain pointer to the window, so it must be removed before the window is
    // gone; the destructor does that first.
    Screen::setResizeHandler([raw](int width, int height, bool fullScreen) {
        auto* sw = static_cast<SDL_Window*>(raw->window_);
        SDL_SetWindowFullscreen(sw, fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        // Desktop full screen takes the desktop's size, so the requested width and height count
        // only in windowed mode.
        if (!fullScreen) SDL_SetWindowSize(sw, width, height);
        raw->refreshSize();
    });
    w->nextFrame_ = std::chrono::steady_clock::now();
    Log::info("Window ", w->width_, " x ", w->height_, " | ", reinterpret_cast<const char*>(glGetString(GL_RENDERER)),
              " | OpenGL ", reinterpret_cast<const char*>(glGetString(GL_VERSION)));
    QualitySettings::setSoftwareRenderer(
        QualitySettings::isSoftwareRendererName(reinterpret_cast<const char*>(glGetString(GL_RENDERER))));
    return w;
}

WindowFactory SdlWindow::factory() {
    return [](const WindowSettings& s) -> std::unique_ptr<Window> { return open(s); };
}

SdlWindow::~SdlWindow() {
    Screen::setResizeHandler(nullptr);
    QualitySettings::setSoftwareRenderer(false);
    // The device is uninstalled before it is destroyed, so nobody finds a dangling one, and
    // destroyed before the context, because deleting GL objects needs a live context.
    RenderDevice::install(nullptr);
    device_.reset();
    if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
    if (window_) SDL_DestroyWindow(static_cast<SDL_Window*>(window_));
    // SDL's video stays initialised for the process: unloading the GL driver on every window close
    // gains nothing, and a later window opens faster.
}

void SdlWindow::refreshSize() {
    auto* sw = static_cast<SDL_Window*>(window_);
    int w = 0, h = 0;
    // The drawable size is in pixels and can exceed the window size on a high-DPI display: a 1280
    // x 720 window at scale 2 gives 2560 x 1440.
    SDL_GL_GetDrawableSize(sw, &w, &h);
    width_ = w;
    height_ = h;
    float ddpi = 0.0f;
    int display = SDL_GetWindowDisplayIndex(sw);
    // Without a display index or a reported DPI, the usual 96 is used.
    if (display < 0 || SDL_GetDisplayDPI(display, &ddpi, nullptr, nullptr) != 0) ddpi = 96.0f;
    bool full = (SDL_GetWindowFlags(sw) & SDL_WINDOW_FULLSCREEN) != 0;
    // A display that does not say its rate reports 0: the last known one stays.
    SDL_DisplayMode mode{};
    int hz = (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0) ? mode.refresh_rate : 0;
    Screen::updateFromWindow(w, h, ddpi, full, hz);
    if (device_) device_->setScreenSize(w, h);
}

void SdlWindow::setVSync(bool on) {
    vsync_ = on;
    SDL_GL_SetSwapInterval(on ? 1 : 0);
}

bool SdlWindow::pumpEvents() {
    bool open = true;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Listeners get each event first, so during a resize event Screen still has the old size.
        PlatformEvents::dispatch(&e);
        // A quit request does not end the loop; the remaining events are still delivered before
        // false is returned.
        if (e.type == SDL_QUIT) open = false;
        if (e.type == SDL_WINDOWEVENT &&
            (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED || e.window.event == SDL_WINDOWEVENT_RESIZED))
            refreshSize();
    }
    return open;
}

void SdlWindow::present() {
    SDL_GL_SwapWindow(static_cast<SDL_Window*>(window_));
    // Hold the target frame rate (also without vsync, or when the display refreshes faster).
    int fps = Application::targetFrameRate();
    auto now = std::chrono::steady_clock::now();
    if (fps <= 0) {
        // With no cap the deadline follows the present, so a cap set later does not start from an
        // old deadline.
        nextFrame_ = now;
        return;
    }
    auto budget = std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / fps));
    // The deadline moves by a fixed step rather than restarting from now, so small delays even
    // out: at 60 fps the step is about 16.7 ms, and a frame that is 5 ms late shortens the next
    // wait by 5 ms. Beyond four steps, about 67 ms, the deadline is reset.
    nextFrame_ += budget;
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
    else if (now - nextFrame_ > budget * 4) nextFrame_ = now;  // fell far behind: do not rush to catch up
}

int SdlWindow::width() const { return width_; }
int SdlWindow::height() const { return height_; }

}  // namespace engine
