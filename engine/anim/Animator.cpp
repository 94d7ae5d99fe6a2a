/*
 * Plays the states of a controller on one object. For each layer, advance enters the default state
 * if there is none yet, checks transitions, moves the time, fires the events passed and then poses
 * the object. Parameter values live here, in the order of the controller's parameter list, while
 * the controller supplies names, types and defaults. Event handlers may switch states, swap the
 * controller or destroy the animator, so the code after them checks what is still valid before it
 * goes on.
 */
#include "engine/anim/Animator.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/AnimationSystem.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
constexpr int kMaxPassesPerEvent = 16;  // a huge step fires each event a bounded number of times
}

int Animator::stringToHash(std::string_view name) {
    std::uint32_t h = 2166136261u;  // FNV-1a
    for (unsigned char c : name) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

bool AnimatorStateInfo::isName(std::string_view name) const { return Animator::stringToHash(name) == shortNameHash; }

// Layer states and clip bindings are left out: the copy starts in its default states and must
// resolve clips against its own object.
Animator::Animator(const Animator& o)
    : Cloneable<Animator>(o), animationEvent(o.animationEvent), controller_(o.controller_), values_(o.values_),
      speed_(o.speed_), updateMode_(o.updateMode_), logWarnings_(o.logWarnings_), keepState_(o.keepState_) {}

Animator::~Animator() {
    if (auto* sys = AnimationSystem::find()) sys->remove(this);
}

void Animator::setController(std::shared_ptr<AnimatorController> controller) {
    controller_ = std::move(controller);
    // Values are stored by parameter index and bindings by clip address; neither means anything
    // for another controller.
    values_.clear();
    if (controller_)
        for (const auto& p : controller_->parameters()) values_.push_back(p.defaultValue);
    bound_.clear();
    resetLayers();
}

void Animator::resetLayers() {
    // State -1 marks a layer that has not started; advance enters its default state on the next
    // step.
    layers_.assign(controller_ ? static_cast<size_t>(controller_->layerCount()) : 0, LayerState{});
}

void Animator::onEnable() {
    AnimationSystem::get().add(this);
    if (!keepState_) resetLayers();
}

void Animator::onDisable() {
    if (auto* sys = AnimationSystem::find()) sys->remove(this);
}

bool Animator::hasState(int layer, std::string_view state) const {
    return controller_ && controller_->findState(layer, state) >= 0;
}

// The caller must have a controller and a valid layer and state index.
void Animator::enter(int layer, int state, float normalizedTime) {
    if (layers_.size() != static_cast<size_t>(controller_->layerCount())) resetLayers();
    auto& ls = layers_[static_cast<size_t>(layer)];
    ls.state = state;
    // Normalised time is turned into seconds: 0.5 in a state of 2 seconds gives 1.0. An infinite
    // value starts the state from 0.
    ls.time = static_cast<double>(std::isfinite(normalizedTime) ? normalizedTime : 0.0f) *
              controller_->stateLength(layer, state);
    ls.entered = true;
    // Raised even when the same state is restarted, so fireEvents can tell that a handler began a
    // new run.
    ++ls.generation;
}

void Animator::play(std::string_view state, int layer, float normalizedTime) {
    if (!controller_) {
        if (logWarnings_) Log::warning("Animator on '", name(), "' has no controller to play '", state, "'");
        return;
    }
    int found = -1;
    if (layer >= 0) {
        found = controller_->findState(layer, state);
    } else {
        for (int l = 0; l < controller_->layerCount() && found < 0; ++l)
            if ((found = controller_->findState(l, state)) >= 0) layer = l;
    }
    if (found < 0) {
        if (logWarnings_) Log::warning("Animator on '", name(), "' has no state '", state, "'");
        return;
    }
    if (layers_.size() != static_cast<size_t>(controller_->layerCount())) resetLayers();
    auto& ls = layers_[static_cast<size_t>(layer)];
    // NaN is handled like kKeepTime here, because it would not equal itself in a comparison.
    if (normalizedTime == kKeepTime || std::isnan(normalizedTime)) {
        if (ls.state == found) return;
        normalizedTime = 0.0f;
    }
    enter(layer, found, normalizedTime);
}

AnimatorStateInfo Animator::getCurrentAnimatorStateInfo(int layer) const {
    AnimatorStateInfo info;
    if (!controller_ || layer < 0 || layer >= controller_->layerCount()) return info;
    const auto& l = controller_->layer(layer);
    if (l.states.empty()) return info;
    // Until the layer has been entered, the default state is reported at time 0.
    int s = l.defaultState;
    double time = 0.0;
    if (static_cast<size_t>(layer) < layers_.size() && layers_[static_cast<size_t>(layer)].state >= 0) {
        s = layers_[static_cast<size_t>(layer)].state;
        time = layers_[static_cast<size_t>(layer)].time;
    }
    const auto& st = l.states[static_cast<size_t>(s)];
    info.shortNameHash = st.nameHash;
    info.length = controller_->stateLength(layer, s);
    // 3 seconds into a state of 2 seconds gives 1.5. stateLength is at least 1e-4, so this does
    // not divide by zero.
    info.normalizedTime = static_cast<float>(time / info.length);
    info.speed = st.speed;
    info.speedMultiplier = st.speedParameter.empty() ? 1.0f : getFloat(st.speedParameter);
    info.loop = st.loop;
    return info;
}

int Animator::parameter(std::string_view name, bool forWriting) const {
    int i = controller_ ? controller_->findParameter(name) : -1;
    if (i < 0 && logWarnings_)
        Log::warning("Animator on '", this->name(), "' has no parameter '", name, "'", forWriting ? "" : " to read");
    return i;
}

void Animator::setFloat(std::string_view name, float value) {
    int i = parameter(name, true);
    if (i < 0) return;
    // The controller can gain parameters after it was assigned. The missing values are filled with
    // defaults up to the full list, so that indexes still match.
    if (values_.size() <= static_cast<size_t>(i)) {
        for (size_t k = values_.size(); k < controller_->parameters().size(); ++k)
            values_.push_back(controller_->parameters()[k].defaultValue);
    }
    values_[static_cast<size_t>(i)] = value;
}

float Animator::getFloat(std::string_view name) const {
    int i = parameter(name, false);
    if (i < 0) return 0.0f;
    return static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)]
                                                   : controller_->parameters()[static_cast<size_t>(i)].defaultValue;
}

void Animator::setInteger(std::string_view name, int value) { setFloat(name, static_cast<float>(value)); }
// Values are held as floats; rounding turns 2.6 into 3 and -2.6 into -3.
int Animator::getInteger(std::string_view name) const { return static_cast<int>(std::lround(getFloat(name))); }
void Animator::setBool(std::string_view name, bool value) { setFloat(name, value ? 1.0f : 0.0f); }
bool Animator::getBool(std::string_view name) const { return getFloat(name) > 0.5f; }
void Animator::setTrigger(std::string_view name) { setFloat(name, 1.0f); }
void Animator::resetTrigger(std::string_view name) { setFloat(name, 0.0f); }

// Enters the target of the first transition that matches, at most one per call. Transitions from
// any state (fromState -1) are tried in the first pass and so take precedence over those of the
// current state; within a pass, list order decides.
void Animator::checkTransitions(int layer) {
    const auto& l = controller_->layer(layer);
    const int current = layers_[static_cast<size_t>(layer)].state;
    // Not wrapped for loops: an exit time of 0.75 stays satisfied after the first 75 percent, and
    // 1.5 is reached halfway through the second pass.
    const double nt = layers_[static_cast<size_t>(layer)].time / controller_->stateLength(layer, current);
    const auto& params = controller_->parameters();
    auto value = [&](int i) {
        return static_cast<size_t>(i) < values_.size() ? values_[static_cast<size_t>(i)] : params[static_cast<size_t>(i)].defaultValue;
    };
    for (int pass = 0; pass < 2; ++pass)
        for (const auto& t : l.transitions) {
            if (pass == 0 ? t.fromState != -1 : t.fromState != current) continue;
            // Without this, a condition that stays true would restart the current state on each
            // step.
            if (t.fromState == -1 && t.toState == current && !t.canTransitionToSelf) continue;
            // With neither a condition nor an exit time, a transition is ignored instead of firing
            // at once.
            if (t.conditions.empty() && !t.hasExitTime) continue;
            if (t.hasExitTime && nt < t.exitTime) continue;
            bool ok = true;
            for (const auto& c : t.conditions) {
                int i = controller_->findParameter(c.parameter);
                // An unknown parameter fails the transition, so the reset loop below sees valid
                // indexes.
                if (i < 0) {
                    ok = false;
                    break;
                }
                float v = value(i);
                bool isInt = params[static_cast<size_t>(i)].type == AnimatorParameterType::Int;
                using M = AnimatorCondition::Mode;
                switch (c.mode) {
                    case M::If: ok = v > 0.5f; break;
                    case M::IfNot: ok = v <= 0.5f; break;
                    case M::Greater: ok = v > c.threshold; break;
                    case M::Less: ok = v < c.threshold; break;
                    // Int parameters are compared after rounding, other types exactly.
                    case M::Equals: ok = isInt ? std::lround(v) == std::lround(c.threshold) : v == c.threshold; break;
                    case M::NotEqual: ok = isInt ? std::lround(v) != std::lround(c.threshold) : v != c.threshold; break;
                }
                if (!ok) break;
            }
            if (!ok) continue;
            // Triggers are used up when the whole transition fires. One whose other conditions
            // fail stays set for a later step.
            for (const auto& c : t.conditions) {
                int i = controller_->findParameter(c.parameter);
                if (params[static_cast<size_t>(i)].type == AnimatorParameterType::Trigger &&
                    static_cast<size_t>(i) < values_.size())
                    values_[static_cast<size_t>(i)] = 0.0f;
            }
            enter(layer, t.toState, t.offset);
            return;
        }
}

// Fires the events between two times of the layer's state. The start is left out unless inclusive,
// and the end is included, so an event exactly on a step boundary fires in one step and not again
// in the next. Playing backwards mirrors this.
void Animator::fireEvents(int layer, double from, double to, bool inclusive) {
    const auto& ls = layers_[static_cast<size_t>(layer)];
    const auto& st = controller_->layer(layer).states[static_cast<size_t>(ls.state)];
    if (!st.clip || st.clip->events().empty()) return;
    std::shared_ptr<AnimationClip> clip = st.clip;  // stays alive if a handler swaps the controller
    const double len = controller_->stateLength(layer, ls.state);
    const bool forward = to >= from;
    const double lo = std::min(from, to), hi = std::max(from, to);
    auto inRange = [&](double t) {
        if (forward) return (inclusive ? t >= lo : t > lo) && t <= hi;
        return (inclusive ? t <= hi : t < hi) && t >= lo;
    };
    struct Hit {
        double time;
        size_t event;
    };
    std::vector<Hit> hits;
    const auto& events = clip->events();
    for (size_t e = 0; e < events.size(); ++e) {
        double te = events[e].time;
        if (!st.loop) {
            if (inRange(te)) hits.push_back({te, e});
            continue;
        }
        // Pass k of a loop places the event at te + k * len. With len 1, te 0.25 and a step from
        // 0.9 to 2.3, k runs from 0 to 3 and the times 1.25 and 2.25 are hits. The extra pass at
        // both ends absorbs rounding; inRange decides.
        double k0 = std::ceil((lo - te) / len) - 1, k1 = std::floor((hi - te) / len) + 1;
        int passes = 0;
        for (double k = k0; k <= k1 && passes < kMaxPassesPerEvent; ++k) {
            double t = te + k * len;
            if (inRange(t)) {
                hits.push_back({t, e});
                ++passes;
            }
        }
    }
    if (hits.empty()) return;
    // Hits were gathered event by event, so they are put into the order in which playback meets
    // them. Simultaneous events keep the clip's order.
    std::stable_sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        return forward ? a.time < b.time : a.time > b.time;
    });
    // Taken before the first handler runs, to detect afterwards that the animator was destroyed,
    // its controller swapped or the state entered anew.
    Ref<Animator> self(this);
    const std::uint32_t generation = ls.generation;
    const AnimatorController* ctrl = controller_.get();
    for (const auto& h : hits) {
        const AnimationEvent& ev = events[h.event];
        // Everyone hears this event; a handler that switched the state ends the later ones.
        animationEvent.invoke(ev);
        if (!self) return;
        // Collected before the calls, because a receiver may add, remove or destroy components
        // while the list is being walked.
        std::vector<Ref<Component>> receivers;
        for (const auto& c : gameObject()->components())
            if (dynamic_cast<AnimationEventReceiver*>(c.get())) receivers.emplace_back(c.get());
        for (auto& r : receivers) {
            if (Component* c = r.get()) dynamic_cast<AnimationEventReceiver*>(c)->onAnimationEvent(ev);
            if (!self) return;
        }
        // The controller and layer count are compared first, so that the generation is read from a
        // layer that still exists.
        if (controller_.get() != ctrl || layers_.size() <= static_cast<size_t>(layer) ||
            layers_[static_cast<size_t>(layer)].generation != generation)
            return;
    }
}

void Animator::pose(int layer) {
    const auto& ls = layers_[static_cast<size_t>(layer)];
    const auto& st = controller_->layer(layer).states[static_cast<size_t>(ls.state)];
    if (!st.clip) return;
    const AnimationClip& clip = *st.clip;
    double len = clip.length();
    double t = ls.time;
    // For a clip of 2 seconds, time 2.5 wraps to 0.5 and -0.5 to 1.5. Without looping they clamp
    // to 2 and 0, which holds the end pose. A clip of zero length also goes through the clamp, as
    // fmod needs a divisor above 0.
    if (st.loop && len > 0.0) {
        t = std::fmod(t, len);
        if (t < 0.0) t += len;
    } else {
        t = std::clamp(t, 0.0, std::max(len, 0.0));
    }
    // Bindings are made when a clip is first posed and then reused, which spares the path lookups
    // on later frames.
    BoundClip& b = bound_[&clip];
    if (!b.resolved()) b.resolve(gameObject(), clip);
    if (!b.apply(clip, static_cast<float>(t))) bound_.erase(&clip);  // a target went: look again next time
}

// Clips are resolved again when next posed, which also takes the object's pose at that moment as
// the new base for euler curves.
void Animator::rebind() { bound_.clear(); }

void Animator::advance(float deltaTime) {
    if (!controller_ || !gameObject()) return;
    if (layers_.size() != static_cast<size_t>(controller_->layerCount())) resetLayers();
    Ref<Animator> self(this);
    const AnimatorController* ctrl = controller_.get();
    // Layers are posed in index order, so a later layer overwrites properties that an earlier one
    // also drives.
    for (int layer = 0; layer < controller_->layerCount(); ++layer) {
        if (controller_->layer(layer).states.empty()) continue;
        if (layers_[static_cast<size_t>(layer)].state < 0) enter(layer, controller_->layer(layer).defaultState, 0.0f);
        checkTransitions(layer);
        auto& ls = layers_[static_cast<size_t>(layer)];
        const auto& st = controller_->layer(layer).states[static_cast<size_t>(ls.state)];
        // Speeds multiply: 2 on the animator and 0.5 on the state cancel out. A negative product
        // plays backwards.
        float mult = speed_ * st.speed;
        if (!st.speedParameter.empty()) mult *= getFloat(st.speedParameter);
        double from = ls.time, to = from + static_cast<double>(deltaTime) * mult;
        // Stored before the events fire: a handler reads the new time, and a state it starts with
        // play is not overwritten afterwards.
        ls.time = to;
        // Read and cleared before the handlers run, since one that enters a state sets the flag
        // again for that state's first step.
        bool inclusive = ls.entered;
        ls.entered = false;
        fireEvents(layer, from, to, inclusive);
        if (!self || controller_.get() != ctrl) return;
        // The layer is looked up again inside, so a state started by an event handler is posed in
        // this same step.
        pose(layer);
        if (!self || controller_.get() != ctrl) return;
    }
}

}  // namespace engine
