/*
 * Stores curves and time-ordered events, and poses an object hierarchy from them. Posing has two
 * steps: resolve looks up the target objects and property channels once, and apply then evaluates
 * the curves at a time and writes the results. sampleAnimation does both with a temporary binding,
 * while a kept BoundClip can be applied repeatedly until it reports that a target has gone.
 */
#include "engine/anim/AnimationClip.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/math/Quaternion.h"

namespace engine {

std::shared_ptr<AnimationClip> AnimationClip::create(std::string name) {
    return std::make_shared<AnimationClip>(std::move(name));
}

void AnimationClip::setCurve(std::string path, std::string property, AnimationCurve curve) {
    for (auto& c : curves_)
        if (c.path == path && c.property == property) {
            c.curve = std::move(curve);
            return;
        }
    curves_.push_back({std::move(path), std::move(property), std::move(curve)});
}

void AnimationClip::addEvent(AnimationEvent e) {
    // upper_bound places the new event behind those of equal time, so simultaneous events keep the
    // order in which they were added.
    auto at = std::upper_bound(events_.begin(), events_.end(), e.time,
                               [](float t, const AnimationEvent& x) { return t < x.time; });
    events_.insert(at, std::move(e));
}

float AnimationClip::length() const {
    // A negative length_ means that no length was set; a set length of 0 is honoured. With keys up
    // to 1.5 and an event at 2, the derived length is 2.
    if (length_ >= 0.0f) return length_;
    float len = 0.0f;
    for (const auto& c : curves_)
        if (c.curve.length() > 0) len = std::max(len, c.curve.keys().back().time);
    for (const auto& e : events_) len = std::max(len, e.time);
    return len;
}

void AnimationClip::sampleAnimation(GameObject* root, float time) const {
    BoundClip b;
    b.resolve(root, *this);
    b.apply(*this, time);
}

void BoundClip::resolve(GameObject* root, const AnimationClip& clip) {
    targets_.clear();
    channels_.clear();
    resolved_ = true;
    if (!root) return;
    // Remembers the outcome per path, with -1 for a missing child, so several curves on one path
    // share a target and a missing path is searched and reported once.
    std::vector<std::pair<std::string, int>> byPath;
    for (int i = 0; i < static_cast<int>(clip.curves().size()); ++i) {
        const auto& c = clip.curves()[static_cast<size_t>(i)];
        auto property = AnimationBindings::find(c.property);
        if (!property) {
            Log::warning("Animation clip '", clip.name(), "': no property '", c.property, "'");
            continue;
        }
        auto it = std::find_if(byPath.begin(), byPath.end(), [&](const auto& p) { return p.first == c.path; });
        int target;
        if (it != byPath.end()) {
            target = it->second;
        } else {
            Transform* t = c.path.empty() ? root->transform() : root->transform()->find(c.path);
            if (!t) {
                Log::warning("Animation clip '", clip.name(), "': '", root->name(), "' has no child '", c.path, "'");
                byPath.emplace_back(c.path, -1);
                continue;
            }
            target = static_cast<int>(targets_.size());
            targets_.push_back({Ref<GameObject>(t->gameObject()), t->localEulerAngles()});
            byPath.emplace_back(c.path, target);
        }
        if (target >= 0) channels_.push_back({target, i, property});
    }
    // apply handles one run of equal targets at a time and needs them adjacent. The stable sort
    // keeps the clip's curve order within a target.
    std::stable_sort(channels_.begin(), channels_.end(), [](const Channel& a, const Channel& b) { return a.target < b.target; });
}

bool BoundClip::apply(const AnimationClip& clip, float time) {
    using C = AnimationBindings::Channel;
    bool complete = true;
    const auto& curves = clip.curves();
    for (size_t i = 0; i < channels_.size();) {
        const int target = channels_[i].target;
        // For channel targets 0, 0, 1 the first run is [0, 2) and the second [2, 3).
        size_t end = i;
        while (end < channels_.size() && channels_[end].target == target) ++end;
        GameObject* obj = targets_[static_cast<size_t>(target)].object.get();
        if (!obj) {
            complete = false;
            i = end;
            continue;
        }
        Transform* t = obj->transform();
        // Components without a curve keep these starting values. Euler angles start from the pose
        // stored at binding instead of being read back from the rotation on each call.
        Vector3 pos = t->localPosition(), scale = t->localScale(), euler = targets_[static_cast<size_t>(target)].baseEuler;
        Quaternion q = t->localRotation();
        float rot[4] = {q.x, q.y, q.z, q.w};
        bool setPos = false, setScale = false, setEuler = false, setRot = false;
        for (size_t k = i; k < end; ++k) {
            const Channel& ch = channels_[k];
            // The clip may hold fewer curves now than when it was bound.
            if (static_cast<size_t>(ch.curve) >= curves.size()) continue;
            float v = curves[static_cast<size_t>(ch.curve)].curve.evaluate(time);
            switch (ch.property.channel) {
                case C::Position: pos[ch.property.component] = v; setPos = true; break;
                case C::Scale: scale[ch.property.component] = v; setScale = true; break;
                case C::Euler: euler[ch.property.component] = v; setEuler = true; break;
                case C::Rotation: rot[ch.property.component] = v; setRot = true; break;
                case C::Active: obj->setActive(v > 0.5f); break;
                case C::Custom: (*ch.property.setter)(*obj, v); break;
            }
            if (!targets_[static_cast<size_t>(target)].object) break;  // a setter destroyed it
        }
        if (targets_[static_cast<size_t>(target)].object) {
            if (setPos) t->setLocalPosition(pos);
            if (setScale) t->setLocalScale(scale);
            if (setEuler) t->setLocalEulerAngles(euler);
            // Written after the euler angles, so rotation curves win when a target has both kinds.
            if (setRot) {
                Quaternion r{rot[0], rot[1], rot[2], rot[3]};
                float n = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z + r.w * r.w);
                // Separately interpolated components rarely have unit length. Near zero there is
                // no direction to normalise, and the object keeps its rotation.
                if (n > 1e-6f) t->setLocalRotation(Quaternion{r.x / n, r.y / n, r.z / n, r.w / n});
            }
        }
        i = end;
    }
    return complete;
}

}  // namespace engine
