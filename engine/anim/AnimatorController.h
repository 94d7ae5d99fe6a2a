#pragma once
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AnimationClip;

enum class AnimatorParameterType { Float, Int, Bool, Trigger };

struct AnimatorParameter {
    std::string name;
    AnimatorParameterType type = AnimatorParameterType::Float;
    float defaultValue = 0.0f;  // bools and triggers: above 0.5 is set
};

struct AnimatorCondition {
    enum class Mode { If, IfNot, Greater, Less, Equals, NotEqual };
    Mode mode = Mode::If;
    std::string parameter;
    float threshold = 0.0f;
};

// A switch from one state (or from any state) to another, taken in the first update in which all its
// conditions hold (and, with an exit time, once the state's normalised time has reached it). Triggers
// in its conditions are used up when it is taken. The switch is immediate.
struct AnimatorTransition {
    int fromState = -1;  // -1: any state
    int toState = 0;
    std::vector<AnimatorCondition> conditions;
    bool hasExitTime = false;
    float exitTime = 1.0f;
    float offset = 0.0f;  // normalised time the new state starts at
    bool canTransitionToSelf = false;

    AnimatorTransition& when(AnimatorCondition::Mode mode, std::string parameter, float threshold = 0.0f) {
        conditions.push_back({mode, std::move(parameter), threshold});
        return *this;
    }
};

struct AnimatorState {
    std::string name;
    int nameHash = 0;
    std::shared_ptr<AnimationClip> clip;
    float length = 1.0f;  // seconds, for a state without a clip
    float speed = 1.0f;
    std::string speedParameter;  // a float parameter that multiplies the speed, when set
    bool loop = false;
};

struct AnimatorLayer {
    std::string name;
    std::deque<AnimatorState> states;  // references stay valid as states are added
    int defaultState = 0;
    std::deque<AnimatorTransition> transitions;
};

// The states, transitions and parameters animators share; built by content code.
class AnimatorController : public Object {
public:
    static std::shared_ptr<AnimatorController> create(std::string name);
    explicit AnimatorController(std::string name);

    // Layer 0 ("Base Layer") exists from the start.
    int addLayer(std::string name);
    int layerCount() const { return static_cast<int>(layers_.size()); }
    const AnimatorLayer& layer(int i) const { return layers_[static_cast<size_t>(i)]; }

    // The first state of a layer is its default. `loop` starts as the clip's looping flag.
    AnimatorState& addState(std::string name, std::shared_ptr<AnimationClip> clip = nullptr, int layer = 0);
    bool setDefaultState(std::string_view name, int layer = 0);
    int findState(int layer, std::string_view name) const;
    // Seconds of one pass of a state.
    float stateLength(int layer, int state) const;

    void addParameter(std::string name, AnimatorParameterType type, float defaultValue = 0.0f);
    int findParameter(std::string_view name) const;
    const std::vector<AnimatorParameter>& parameters() const { return parameters_; }

    // From a named state, or from any state with an empty name. Null for an unknown state (logged).
    AnimatorTransition* addTransition(std::string_view from, std::string_view to, int layer = 0);

private:
    std::deque<AnimatorLayer> layers_;
    std::vector<AnimatorParameter> parameters_;
};

}  // namespace engine
