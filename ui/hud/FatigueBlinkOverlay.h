#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"

namespace engine {
class Image;
}

// One level of tiredness: the blinks it picks from (eyelid height as a share of the full height over
// the blink's time 0..1, each with its length in seconds) and how long the eyes stay open between.
struct SleepObfusctionStage {
    std::vector<engine::AnimationCurve> blinks;
    std::vector<float> blinkDuration;
    float interval = 4.0f;
    float intervalVar = 1.0f;
};

// Eyelids over the screen that blink when the driver is tired: the fatigue model hands it fatigue - 1
// every frame; below 0 the eyes stay open, from 0 to 1 it steps through the stages. A change of stage
// takes effect at the start of the next blink.
class FatigueBlinkOverlay : public engine::Cloneable<FatigueBlinkOverlay> {
public:
    const char* typeName() const override { return "FatigueBlinkOverlay"; }

    engine::Ref<engine::Image> top, bottom;
    std::vector<SleepObfusctionStage> stages;
    float maxSize = 500.0f;

    void setFatigueLevel(float level);

    int targetStage() const { return target_; }
    int shownStage() const { return shown_; }
    int blinkIndex() const { return blink_; }
    // The eyelids' height now (canvas units).
    float lidHeight() const;

    void update() override;

private:
    void setLids(float height);
    // The blink of the shown stage that plays now; null when the stage has none (a stage list that
    // does not fit the index is mended to its first blink).
    const SleepObfusctionStage* shownStageRecord() const;

    float timer_ = 0.0f;
    int shown_ = 0;
    int target_ = 0;
    int blink_ = 0;
    float nextInterval_ = 0.0f;
};
