#pragma once
#include <string>

#include "engine/core/Ref.h"
#include "vehicles/state/StateFlagSwitch.h"

namespace engine {
class GameObject;
}

// Plays one sound when its flag switches on and another when it switches off (a switch click, a
// retarder or compressor sound). Only the latest sound plays: the one before is removed when a new
// one starts. The sound object rides along as a child.
class SoundStateSwitch : public engine::Cloneable<SoundStateSwitch, StateFlagSwitch> {
public:
    // Sound names under "Sounds/"; an empty one plays nothing.
    std::string enableSound;
    std::string disableSound;

    SoundStateSwitch() = default;
    // A copy remembers its own flag and sound when it starts.
    SoundStateSwitch(const SoundStateSwitch& other)
        : Cloneable<SoundStateSwitch, StateFlagSwitch>(other), enableSound(other.enableSound), disableSound(other.disableSound) {}
    const char* typeName() const override { return "SoundStateSwitch"; }

    void start() override;
    void update() override;

    // The object of the sound played last (null once it is gone).
    engine::GameObject* currentSound() const { return sound_.get(); }

private:
    bool last_ = false;
    engine::Ref<engine::GameObject> sound_;
};
