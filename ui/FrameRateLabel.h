#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Text;
}

// "FPS: " and the frames counted in the last whole second of game time, on a line of its own.
class FrameRateLabel : public engine::Cloneable<FrameRateLabel> {
public:
    const char* typeName() const override { return "FrameRateLabel"; }

    engine::Ref<engine::Text> text;

    int shownRate() const { return rate_; }
    void update() override;

private:
    int frames_ = 0;
    int rate_ = 0;
    float windowStart_ = 0.0f;
};
