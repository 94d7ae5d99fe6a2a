/*
 * Update copies the store's horn flag into a field, and one endless coroutine begun at start reads
 * that field to step through the three sounds.
 */
#include "vehicles/state/LoopedSoundPlayer.h"

#include "core/persistence/ObjectStateStore.h"
#include "engine/audio/AudioSource.h"
#include "vehicles/state/StateFlagSwitch.h"

namespace {
bool playing(const engine::Ref<engine::AudioSource>& s) { return s && s->isPlaying(); }
void play(const engine::Ref<engine::AudioSource>& s) {
    if (s) s->play();
}
}  // namespace

void LoopedSoundPlayer::start() {
    store_ = StateFlagSwitch::findStore(*this);
    startCoroutine(hornSequence());
}

void LoopedSoundPlayer::update() {
    ObjectStateStore* s = store_.get();
    // Without a store the horn stays silent.
    hornOn = s && s->getBool("Horn", false);
}

engine::Coroutine LoopedSoundPlayer::hornSequence() {
    for (;;) {
        while (!hornOn) co_await engine::nextFrame();
        play(startSound);
        // Gives the sound one frame to begin before it is polled. An unset source counts as not
        // playing, so its stage ends after this frame.
        co_await engine::nextFrame();
        while (playing(startSound)) co_await engine::nextFrame();
        play(sound);
        while (hornOn) co_await engine::nextFrame();
        if (sound) sound->stop();
        play(endSound);
        co_await engine::nextFrame();
        while (playing(endSound)) co_await engine::nextFrame();
        co_await engine::nextFrame();
    }
}
