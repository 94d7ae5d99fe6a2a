#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}

// Cross-fades a day and a night sound with the game clock: each volume moves one unit per second
// of scaled game time towards its maximum (the volume it had at start) or towards silence.
class DayNightAmbience : public engine::Cloneable<DayNightAmbience> {
public:
    engine::Ref<engine::AudioSource> daySound;
    engine::Ref<engine::AudioSource> nightSound;

    const char* typeName() const override { return "DayNightAmbience"; }

    void start() override;
    void update() override;

private:
    float dayMax_ = 0.0f;
    float nightMax_ = 0.0f;
};
