#pragma once
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class Animator;

// Advances every enabled animator once per frame, after the behaviours' update and coroutines.
class AnimationSystem final : public EngineSystem {
public:
    int order() const override { return 200; }
    void afterUpdate() override;

    static AnimationSystem* find();
    static AnimationSystem& get();
    void add(Animator* a);
    void remove(Animator* a);

private:
    std::vector<Animator*> animators_;
};

}  // namespace engine
