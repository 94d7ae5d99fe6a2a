/*
 * Keeps keyframes in ascending time order and samples the curve between them. The constructors,
 * setKeys and moveKey restore the order by sorting, while addKey inserts at the right place.
 * evaluate relies on it: it takes the first and last keys as the ends of the curve and finds a
 * segment by binary search. A time outside the ends goes through the wrap mode of that side first.
 */
#include "engine/math/AnimationCurve.h"

#include <algorithm>
#include <cmath>

#include "engine/math/Mathf.h"

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) : keys_(keys) { sort(); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) : keys_(std::move(keys)) { sort(); }

void AnimationCurve::setKeys(std::vector<Keyframe> keys) {
    keys_ = std::move(keys);
    sort();
}

// The sort is stable, so keys sharing a time keep their given order and form a jump: the segment
// on the left ends at the first of them, the one on the right starts at the last.
void AnimationCurve::sort() {
    std::stable_sort(keys_.begin(), keys_.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
}

AnimationCurve AnimationCurve::constant(float t0, float t1, float value) {
    return AnimationCurve{Keyframe(t0, value), Keyframe(t1, value)};
}

AnimationCurve AnimationCurve::linear(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    // The chord's slope on both inner tangents makes the cubic a straight line: from (0, 2) to (2,
    // 6) it is 2.
    float s = (v1 - v0) / (t1 - t0);
    return AnimationCurve{Keyframe(t0, v0, 0.0f, s), Keyframe(t1, v1, s, 0.0f)};
}

AnimationCurve AnimationCurve::easeInOut(float t0, float v0, float t1, float v1) {
    if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
    return AnimationCurve{Keyframe(t0, v0), Keyframe(t1, v1)};
}

int AnimationCurve::addKey(Keyframe key) {
    auto it = std::lower_bound(keys_.begin(), keys_.end(), key.time,
                               [](const Keyframe& k, float t) { return k.time < t; });
    if (it != keys_.end() && it->time == key.time) return -1;
    it = keys_.insert(it, key);
    return static_cast<int>(it - keys_.begin());
}

void AnimationCurve::moveKey(int index, Keyframe key) {
    if (index < 0 || index >= length()) return;
    keys_[static_cast<size_t>(index)] = key;
    // The key may land at another index after this, and unlike addKey a duplicate time is
    // accepted.
    sort();
}

void AnimationCurve::removeKey(int index) {
    if (index < 0 || index >= length()) return;
    keys_.erase(keys_.begin() + index);
}

void AnimationCurve::smoothTangents(int index, float /*weight*/) {
    if (index < 0 || index >= length()) return;
    auto& k = keys_[static_cast<size_t>(index)];
    // The first and last keys lack a neighbour on one side and stay flat.
    float slope = 0.0f;
    if (index > 0 && index + 1 < length()) {
        const auto& a = keys_[static_cast<size_t>(index - 1)];
        const auto& b = keys_[static_cast<size_t>(index + 1)];
        if (b.time != a.time) slope = (b.value - a.value) / (b.time - a.time);
    }
    k.inTangent = k.outTangent = slope;
}

static float wrapTime(float t, float start, float end, WrapMode mode) {
    float len = end - start;
    if (len <= 0.0f) return start;
    switch (mode) {
        // With keys from 1 to 3, time 4.5 becomes 2.5 here and 1.5 under PingPong.
        case WrapMode::Loop: return start + Mathf::repeat(t - start, len);
        case WrapMode::PingPong: return start + Mathf::pingPong(t - start, len);
        default: return Mathf::clamp(t, start, end);
    }
}

float AnimationCurve::evaluate(float time) const {
    if (keys_.empty()) return 0.0f;
    // NaN fails every comparison below, so the search would return end() and be dereferenced.
    if (keys_.size() == 1 || std::isnan(time)) return keys_.front().value;
    const float start = keys_.front().time, end = keys_.back().time;
    if (time < start) time = wrapTime(time, start, end, preWrapMode);
    else if (time > end) time = wrapTime(time, start, end, postWrapMode);
    // Past these two returns the time lies strictly between the ends, so both the found key and
    // its predecessor exist.
    if (time <= start) return keys_.front().value;
    if (time >= end) return keys_.back().value;

    auto it = std::upper_bound(keys_.begin(), keys_.end(), time, [](float t, const Keyframe& k) { return t < k.time; });
    const Keyframe& k1 = *it;
    const Keyframe& k0 = *(it - 1);
    float dt = k1.time - k0.time;
    if (dt <= 0.0f) return k1.value;
    if (std::isinf(k0.outTangent) || std::isinf(k1.inTangent)) return k0.value;
    float s = (time - k0.time) / dt;
    float s2 = s * s, s3 = s2 * s;
    // Hermite weights; tangents are per unit of time, hence the factor dt below. At s = 0.5 they
    // are 0.5, 0.125, 0.5 and -0.125.
    float h00 = 2 * s3 - 3 * s2 + 1, h10 = s3 - 2 * s2 + s, h01 = -2 * s3 + 3 * s2, h11 = s3 - s2;
    return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

}  // namespace engine
