#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/AnimationBindings.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Vector3.h"

namespace engine {

class GameObject;

// A named call at a time of a clip; the animator sends it when its state passes that time.
struct AnimationEvent {
    float time = 0.0f;  // seconds into the clip
    std::string functionName;
    std::string stringParameter;
    float floatParameter = 0.0f;
    int intParameter = 0;
};

// Curves over time that drive properties of an object and its children: each curve names a path
// from the animated object ("" for itself, "Door/Handle" for a grandchild) and a property
// (AnimationBindings). Also carries events.
class AnimationClip : public Object {
public:
    struct Curve {
        std::string path;
        std::string property;
        AnimationCurve curve;
    };

    static std::shared_ptr<AnimationClip> create(std::string name);
    explicit AnimationClip(std::string name) : Object(std::move(name)) {}

    // Replaces a curve of the same path and property.
    void setCurve(std::string path, std::string property, AnimationCurve curve);
    const std::vector<Curve>& curves() const { return curves_; }
    void addEvent(AnimationEvent e);
    const std::vector<AnimationEvent>& events() const { return events_; }

    // The set length, or else the time of the last key or event.
    float length() const;
    void setLength(float seconds) { length_ = seconds; }
    bool isLooping() const { return loop_; }
    void setLooping(bool loop) { loop_ = loop; }

    // Poses `root` as at `time` seconds (paths resolved on each call).
    void sampleAnimation(GameObject* root, float time) const;

private:
    std::vector<Curve> curves_;
    std::vector<AnimationEvent> events_;
    float length_ = -1.0f;
    bool loop_ = false;
};

// A clip's curves resolved against one animated object: what each curve drives. Kept by the animator;
// resolved again when a target is destroyed.
class BoundClip {
public:
    void resolve(GameObject* root, const AnimationClip& clip);
    // False when a target has gone (resolve again).
    bool apply(const AnimationClip& clip, float time);
    bool resolved() const { return resolved_; }

private:
    struct Target {
        Ref<GameObject> object;
        Vector3 baseEuler;  // euler curves override components of the pose the object had when bound
    };
    struct Channel {
        int target;
        int curve;
        AnimationBindings::Property property;
    };
    std::vector<Target> targets_;
    std::vector<Channel> channels_;  // grouped by target
    bool resolved_ = false;
};

}  // namespace engine
