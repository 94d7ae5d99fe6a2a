/*
 * Counts updates and, once more than a second of game time has passed, shows that count until the
 * next.
 */
#include "ui/FrameRateLabel.h"

#include <string>

#include "engine/core/Time.h"
#include "engine/ui/Text.h"

void FrameRateLabel::update() {
    ++frames_;
    if (engine::Time::time() - windowStart_ > 1.0f) {
        rate_ = frames_;
        frames_ = 0;
        windowStart_ = engine::Time::fixedTime();
    }
    if (engine::Text* t = text.get()) t->setText("FPS: " + std::to_string(rate_) + "\n");
}
