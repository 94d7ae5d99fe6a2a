#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Ref.h"

namespace engine {
class AudioSource;
}
class ObjectStateStore;

// A horn of three sounds following the store's "Horn": the start sound plays whole, the loop runs
// while the horn is held, the end sound closes it. A press shorter than the start sound still plays
// it whole, then the loop starts and stops at once and the end sound plays.
class LoopedSoundPlayer : public engine::Cloneable<LoopedSoundPlayer> {
public:
    engine::Ref<engine::AudioSource> startSound;
    engine::Ref<engine::AudioSource> sound;
    engine::Ref<engine::AudioSource> endSound;

    bool hornOn = false;

    LoopedSoundPlayer() = default;
    LoopedSoundPlayer(const LoopedSoundPlayer& other)
        : Cloneable<LoopedSoundPlayer>(other), startSound(other.startSound), sound(other.sound), endSound(other.endSound) {}
    const char* typeName() const override { return "LoopedSoundPlayer"; }

    void start() override;
    void update() override;

private:
    engine::Coroutine hornSequence();
    engine::Ref<ObjectStateStore> store_;
};
