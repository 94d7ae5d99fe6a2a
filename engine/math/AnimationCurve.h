#pragma once
#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;

    constexpr Keyframe() = default;
    constexpr Keyframe(float t, float v) : time(t), value(v) {}
    constexpr Keyframe(float t, float v, float inT, float outT) : time(t), value(v), inTangent(inT), outTangent(outT) {}
};

enum class WrapMode { Clamp, Loop, PingPong };

// A curve of keyframes evaluated with cubic Hermite segments; an infinite tangent holds the value
// of the left key (a step).
class AnimationCurve {
public:
    AnimationCurve() = default;
    AnimationCurve(std::initializer_list<Keyframe> keys);
    explicit AnimationCurve(std::vector<Keyframe> keys);

    static AnimationCurve constant(float t0, float t1, float value);
    static AnimationCurve linear(float t0, float v0, float t1, float v1);
    static AnimationCurve easeInOut(float t0, float v0, float t1, float v1);

    float evaluate(float time) const;
    // Inserts keeping keys in time order; returns its index, or -1 when a key already has this time.
    int addKey(Keyframe key);
    int addKey(float time, float value) { return addKey(Keyframe(time, value)); }
    void moveKey(int index, Keyframe key);
    void removeKey(int index);
    // Sets tangents of key i so the curve passes smoothly (Catmull-Rom like) through its neighbours.
    void smoothTangents(int index, float weight = 0.0f);

    const std::vector<Keyframe>& keys() const { return keys_; }
    void setKeys(std::vector<Keyframe> keys);
    int length() const { return static_cast<int>(keys_.size()); }
    const Keyframe& operator[](int i) const { return keys_[static_cast<size_t>(i)]; }

    WrapMode preWrapMode = WrapMode::Clamp;
    WrapMode postWrapMode = WrapMode::Clamp;

private:
    void sort();
    std::vector<Keyframe> keys_;
};

}  // namespace engine
