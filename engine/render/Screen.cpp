/*
 * Keeps one process-wide record of the screen's size, DPI, refresh rate and full-screen state,
 * which the getters read. setResolution either passes the request to the installed handler or,
 * without one, writes the record itself. updateFromWindow is how a window's real values get into
 * the record.
 */
#include "engine/render/Screen.h"

#include <algorithm>
#include <mutex>

namespace engine {

namespace {
struct State {
    int width = 1280;
    int height = 720;
    float dpi = 96.0f;
    int refreshRate = 60;
    bool fullScreen = false;
    Screen::ResizeHandler handler;
};
State& state() {
    static State s;
    return s;
}
}  // namespace

int Screen::width() { return state().width; }
int Screen::height() { return state().height; }
float Screen::dpi() { return state().dpi; }
int Screen::refreshRate() { return state().refreshRate; }
Resolution Screen::currentResolution() { return Resolution{width(), height(), refreshRate()}; }

std::string Resolution::toString() const {
    return std::to_string(width) + " x " + std::to_string(height) + " @ " + std::to_string(refreshRate) + "Hz";
}
bool Screen::fullScreen() { return state().fullScreen; }
void Screen::setFullScreen(bool f) { setResolution(width(), height(), f); }

void Screen::setResolution(int width, int height, bool fullScreen) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    if (state().handler) {
        // The record is left alone here: it changes only when the window reports back through
        // updateFromWindow, so it holds the size obtained rather than the size requested.
        state().handler(width, height, fullScreen);
        return;
    }
    state().width = width;
    state().height = height;
    state().fullScreen = fullScreen;
}

void Screen::updateFromWindow(int width, int height, float dpi, bool fullScreen, int refreshRate) {
    if (refreshRate > 0) state().refreshRate = refreshRate;
    // A reported size of 0 x 0 is stored as 1 x 1, so an aspect ratio can be computed without
    // dividing by zero.
    state().width = std::max(width, 1);
    state().height = std::max(height, 1);
    if (dpi > 0.0f) state().dpi = dpi;
    state().fullScreen = fullScreen;
}

void Screen::setResizeHandler(ResizeHandler handler) { state().handler = std::move(handler); }

}  // namespace engine
