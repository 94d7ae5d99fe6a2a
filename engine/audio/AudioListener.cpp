/*
 * Forwards to the shared AudioSystem: setters go through get(), while getters and onDisable go
 * through find(), so reading or disabling still works when no system is there.
 */
#include "engine/audio/AudioListener.h"

#include "engine/audio/AudioSystem.h"

namespace engine {

void AudioListener::onEnable() { AudioSystem::get().addListener(this); }

void AudioListener::onDisable() {
    if (auto* sys = AudioSystem::find()) sys->removeListener(this);
}

AudioListener* AudioListener::current() {
    auto* sys = AudioSystem::find();
    return sys ? sys->listener() : nullptr;
}

void AudioListener::setVolume(float volume) { AudioSystem::get().setMasterVolume(volume); }
float AudioListener::volume() {
    auto* sys = AudioSystem::find();
    // Without a system these are the neutral answers: full volume here, not paused below.
    return sys ? sys->masterVolume() : 1.0f;
}
void AudioListener::setPause(bool paused) { AudioSystem::get().setPaused(paused); }
bool AudioListener::pause() {
    auto* sys = AudioSystem::find();
    return sys && sys->paused();
}

}  // namespace engine
