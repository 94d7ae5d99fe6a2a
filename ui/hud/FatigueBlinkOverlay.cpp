/*
 * Plays eyelid blinks from one timer that counts from the start of the latest blink.
 * setFatigueLevel() only picks the wanted stage, and update() adopts it when the pause after the
 * current blink is over.
 */
#include "ui/hud/FatigueBlinkOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/math/Random.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

void FatigueBlinkOverlay::setFatigueLevel(float level) {
    const int count = static_cast<int>(stages.size());
    if (count == 0 || !std::isfinite(level)) {
        target_ = -1;
        return;
    }
    // With 4 stages, -0.1 floors to -1 (eyes open), 0.5 gives stage 2, and 1.0 gives 4, which is
    // clamped to 3. Truncation instead of floor would turn -0.1 into stage 0.
    target_ = std::clamp(static_cast<int>(std::floor(static_cast<float>(count) * level)), -1, count - 1);
}

void FatigueBlinkOverlay::setLids(float height) {
    for (engine::Image* lid : {top.get(), bottom.get()})
        if (lid) {
            engine::RectTransform* rt = lid->rectTransform();
            rt->setSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, height);
        }
}

float FatigueBlinkOverlay::lidHeight() const {
    engine::Image* lid = top.get();
    return lid ? lid->rectTransform()->rect().height : 0.0f;
}

const SleepObfusctionStage* FatigueBlinkOverlay::shownStageRecord() const {
    if (shown_ < 0 || shown_ >= static_cast<int>(stages.size())) return nullptr;
    const SleepObfusctionStage& s = stages[static_cast<size_t>(shown_)];
    // Every blink needs its own length; a stage with too few lengths counts as having no blink, so
    // update() never reads past the end.
    if (s.blinks.empty() || s.blinkDuration.size() < s.blinks.size()) return nullptr;
    return &s;
}

void FatigueBlinkOverlay::update() {
    timer_ += engine::Time::deltaTime();
    if (target_ < 0 || target_ >= static_cast<int>(stages.size())) {
        // The timer keeps running while the eyes stay open, so after a long rested spell the first
        // blink comes at once.
        setLids(0.0f);
        // Back to the first stage with its first blink: the index of a longer stage must not carry
        // over into one with fewer blinks.
        shown_ = 0;
        blink_ = 0;
        return;
    }
    const SleepObfusctionStage* stage = shownStageRecord();
    if (stage && blink_ >= static_cast<int>(stage->blinks.size())) blink_ = 0;
    const float d = stage ? stage->blinkDuration[static_cast<size_t>(blink_)] : 0.0f;
    const float t = d > 0.0f ? timer_ / d : 1.0f;
    if (stage && t < 1.0f) {
        setLids(maxSize * stage->blinks[static_cast<size_t>(blink_)].evaluate(t));
        return;
    }
    setLids(0.0f);
    // Taking off the blink's length makes the pause start at its end: a 0.3 s blink with a 4 s
    // interval is followed by the next after 4.3 s.
    if (timer_ - d <= nextInterval_) return;
    const SleepObfusctionStage& next = stages[static_cast<size_t>(target_)];
    if (next.blinks.empty()) {
        engine::Log::error("Fatigue stage ", target_, " has no blinks");
        return;
    }
    timer_ = 0.0f;
    nextInterval_ = engine::Random::range(next.interval - next.intervalVar, next.interval + next.intervalVar);
    blink_ = engine::Random::range(0, static_cast<int>(next.blinks.size()));
    // Changed together with blink_, so a running blink keeps the curve and length of its own
    // stage.
    shown_ = target_;
}
