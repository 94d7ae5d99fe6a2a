/*
 * Counts frames against unscaled time and writes the developer line about once a second while
 * developer mode is on. Unscaled time keeps the count running while the game's time stands still,
 * which the line then reports.
 */
#include "ui/FpsCounter.h"

#include <malloc.h>

#include "core/components/DeveloperMode.h"
#include "engine/core/Time.h"
#include "engine/render/Screen.h"
#include "engine/ui/Text.h"

void FpsCounter::awake() { claimInstance(); }

void FpsCounter::onDestroy() { releaseInstance(); }

void FpsCounter::start() { windowStart_ = engine::Time::unscaledTimeAsDouble(); }

std::string FpsCounter::overlayText(int frames) {
    // The heap of the allocator: what is handed out, and what it holds from the system.
    struct mallinfo2 heap = mallinfo2();
    // Large blocks that the allocator maps directly are counted in hblkhd and not in arena, so
    // they are added to both sums.
    size_t used = heap.uordblks + heap.hblkhd;
    size_t total = heap.arena + heap.hblkhd;
    std::string s = "HACK version! ";
    s += engine::Screen::currentResolution().toString();
    s += " FPS: " + std::to_string(frames);
    // Whole-number division drops the rest: 123456789 bytes show as 123mb.
    s += " Mem: " + std::to_string(used / 1000000) + "mb / " + std::to_string(total / 1000000) + "mb";
    if (engine::Time::timeScale() == 0.0f) s += " !STOPPED!";
    return s;
}

void FpsCounter::update() {
    engine::Text* t = text.get();
    bool shown = DeveloperMode::isOn();
    if (t && t->enabled() != shown) t->setEnabled(shown);
    ++frames_;
    if (engine::Time::unscaledTimeAsDouble() > windowStart_ + 1.0 && t && shown) {
        t->setText(overlayText(frames_));
        frames_ = 1;
        // Moves on by exactly one second instead of to the current time, so a late frame does not
        // shift the following windows.
        windowStart_ += 1.0;
    }
}
