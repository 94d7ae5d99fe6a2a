#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"

namespace engine {

class AnimatorController;

enum class AnimatorUpdateMode { Normal, UnscaledTime };

struct AnimatorStateInfo {
    int shortNameHash = 0;
    // Passes completed plus the part of this one: keeps counting past 1, also for a state that does
    // not loop (which then holds its last pose).
    float normalizedTime = 0.0f;
    float length = 0.0f;  // seconds of one pass
    float speed = 1.0f;
    float speedMultiplier = 1.0f;
    bool loop = false;
    bool isName(std::string_view name) const;
};

// Components on the animator's object that want its events implement this.
class AnimationEventReceiver {
public:
    virtual ~AnimationEventReceiver() = default;
    virtual void onAnimationEvent(const AnimationEvent& e) = 0;
};

// Runs the states of a controller on its object: per layer one current state whose time advances
// after the behaviours' update (scaled or unscaled time), whose clip poses the object, whose events
// fire once per pass even when a frame jumps over them, and which transitions follow the parameters.
// Disabling and enabling it starts every layer in its default state again (parameters are kept).
class Animator : public Cloneable<Animator> {
public:
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Animator() = default;
    Animator(const Animator& other);
    ~Animator() override;
    const char* typeName() const override { return "Animator"; }

    void setController(std::shared_ptr<AnimatorController> controller);
    const std::shared_ptr<AnimatorController>& controller() const { return controller_; }

    // Switches at once to the state (layer -1: the first layer that has it) at the normalised time.
    // Without a time, a state that is already current goes on and another starts from 0.
    void play(std::string_view state, int layer = -1, float normalizedTime = kKeepTime);
    bool hasState(int layer, std::string_view state) const;
    AnimatorStateInfo getCurrentAnimatorStateInfo(int layer) const;

    float speed() const { return speed_; }
    void setSpeed(float speed) { speed_ = speed; }
    AnimatorUpdateMode updateMode() const { return updateMode_; }
    void setUpdateMode(AnimatorUpdateMode m) { updateMode_ = m; }
    // Warnings about unknown states and parameters (on by default).
    bool logWarnings() const { return logWarnings_; }
    void setLogWarnings(bool on) { logWarnings_ = on; }
    bool keepStateOnDisable() const { return keepState_; }
    void setKeepStateOnDisable(bool keep) { keepState_ = keep; }

    void setFloat(std::string_view name, float value);
    float getFloat(std::string_view name) const;
    void setInteger(std::string_view name, int value);
    int getInteger(std::string_view name) const;
    void setBool(std::string_view name, bool value);
    bool getBool(std::string_view name) const;
    void setTrigger(std::string_view name);
    void resetTrigger(std::string_view name);

    // One step by hand; the animation system calls it every frame while the animator is enabled.
    void advance(float deltaTime);
    // Finds the clips' target objects again (after the hierarchy changed).
    void rebind();

    // Every event, before the receivers on the object.
    Event<const AnimationEvent&> animationEvent;

    static int stringToHash(std::string_view name);

    void onEnable() override;
    void onDisable() override;

private:
    struct LayerState {
        int state = -1;
        double time = 0.0;  // seconds into the state
        bool entered = true;  // events at the very start time still fire
        std::uint32_t generation = 0;
    };
    int parameter(std::string_view name, bool forWriting) const;
    void enter(int layer, int state, float normalizedTime);
    void checkTransitions(int layer);
    void fireEvents(int layer, double from, double to, bool inclusive);
    void pose(int layer);
    void resetLayers();

    std::shared_ptr<AnimatorController> controller_;
    std::vector<float> values_;
    std::vector<LayerState> layers_;
    std::unordered_map<const AnimationClip*, BoundClip> bound_;
    float speed_ = 1.0f;
    AnimatorUpdateMode updateMode_ = AnimatorUpdateMode::Normal;
    bool logWarnings_ = true;
    bool keepState_ = false;
};

}  // namespace engine
