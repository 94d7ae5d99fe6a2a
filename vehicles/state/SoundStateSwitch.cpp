/*
 * Compares the flag with the value of the last frame and swaps the sound object when it changes.
 */
#include "vehicles/state/SoundStateSwitch.h"

#include "core/runtime/SoundSpawn.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"

void SoundStateSwitch::start() {
    StateFlagSwitch::start();
    // Taking the current flag as known keeps a part that starts switched on from sounding at once.
    last_ = isStateOn();
}

void SoundStateSwitch::update() {
    const bool on = isStateOn();
    if (on == last_) return;
    // Removed even if the new state has no sound.
    if (engine::GameObject* previous = sound_.get()) engine::destroy(previous);
    sound_ = nullptr;
    if (engine::AudioSource* source = SoundSpawn::play(on ? enableSound : disableSound, transform()->position())) {
        source->transform()->setParent(transform(), true);
        sound_ = source->gameObject();
    }
    last_ = on;
}
