/*
 * Builds the state graph that animators play: layers holding states and transitions, plus a shared
 * parameter list. Names are resolved to indexes, and an animator refers to states and parameters
 * by these. The methods here append or overwrite but do not remove, which keeps existing indexes
 * meaningful. States must be added before a default or a transition can name them.
 */
#include "engine/anim/AnimatorController.h"

#include <algorithm>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/core/Log.h"

namespace engine {

std::shared_ptr<AnimatorController> AnimatorController::create(std::string name) {
    return std::make_shared<AnimatorController>(std::move(name));
}

// Layer 0 exists from the start; addState falls back to it when given a bad layer.
AnimatorController::AnimatorController(std::string name) : Object(std::move(name)) { addLayer("Base Layer"); }

int AnimatorController::addLayer(std::string name) {
    layers_.push_back({});
    layers_.back().name = std::move(name);
    return static_cast<int>(layers_.size()) - 1;
}

AnimatorState& AnimatorController::addState(std::string name, std::shared_ptr<AnimationClip> clip, int layer) {
    if (layer < 0 || layer >= layerCount()) {
        Log::error("Animator controller '", this->name(), "' has no layer ", layer, "; state '", name, "' goes to layer 0");
        layer = 0;
    }
    AnimatorState s;
    s.nameHash = Animator::stringToHash(name);
    s.name = std::move(name);
    // Taken from the clip at this moment; changing the clip's looping later does not reach the
    // state.
    s.loop = clip && clip->isLooping();
    s.clip = std::move(clip);
    auto& states = layers_[static_cast<size_t>(layer)].states;
    states.push_back(std::move(s));
    return states.back();
}

bool AnimatorController::setDefaultState(std::string_view name, int layer) {
    int i = findState(layer, name);
    if (i < 0) return false;
    layers_[static_cast<size_t>(layer)].defaultState = i;
    return true;
}

int AnimatorController::findState(int layer, std::string_view name) const {
    if (layer < 0 || layer >= layerCount()) return -1;
    const auto& states = layers_[static_cast<size_t>(layer)].states;
    // The first match wins, so a second state of the same name in a layer cannot be found by name.
    for (size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

float AnimatorController::stateLength(int layer, int state) const {
    const auto& s = layers_[static_cast<size_t>(layer)].states[static_cast<size_t>(state)];
    // A clip's length takes precedence over the state's own, which serves states without a clip.
    float len = s.clip ? s.clip->length() : s.length;
    // The lower bound also keeps the animator's divisions by this length finite.
    return std::max(len, 1e-4f);  // a pose without duration is over at once
}

void AnimatorController::addParameter(std::string name, AnimatorParameterType type, float defaultValue) {
    for (auto& p : parameters_)
        if (p.name == name) {
            // Overwriting in place keeps the index, so values already stored by animators still
            // belong to the right parameter. Those values do not change to the new default.
            p.type = type;
            p.defaultValue = defaultValue;
            return;
        }
    parameters_.push_back({std::move(name), type, defaultValue});
}

int AnimatorController::findParameter(std::string_view name) const {
    for (size_t i = 0; i < parameters_.size(); ++i)
        if (parameters_[i].name == name) return static_cast<int>(i);
    return -1;
}

AnimatorTransition* AnimatorController::addTransition(std::string_view from, std::string_view to, int layer) {
    // An empty name stands for any state and is stored as -1. findState also returns -1 for an
    // unknown name, so the check below tests the name as well.
    int f = from.empty() ? -1 : findState(layer, from);
    int t = findState(layer, to);
    // A bad layer ends here too, because findState finds nothing in it, and layers_ is not indexed
    // with it.
    if (t < 0 || (!from.empty() && f < 0)) {
        Log::error("Animator controller '", name(), "': no transition from '", from, "' to '", to, "'");
        return nullptr;
    }
    auto& list = layers_[static_cast<size_t>(layer)].transitions;
    list.push_back({});
    list.back().fromState = f;
    list.back().toState = t;
    return &list.back();
}

}  // namespace engine
