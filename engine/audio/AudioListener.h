#pragma once

#include "engine/core/Behaviour.h"

namespace engine {

// Where the player's ears are: the 3-D sounds are heard from the most recently enabled listener.
class AudioListener : public Cloneable<AudioListener> {
public:
    const char* typeName() const override { return "AudioListener"; }
    void onEnable() override;
    void onDisable() override;

    static AudioListener* current();
    // 0..1 over everything heard.
    static void setVolume(float volume);
    static float volume();
    // Pauses every sound (and their clocks).
    static void setPause(bool paused);
    static bool pause();
};

}  // namespace engine
