/*
 * Independent behaviours for scene objects that share no state. StretchChain and
 * ConstantScreenScale record a rest value in start and rework the transform from it each frame, so
 * nothing accumulates; the others make one adjustment in start, except AudioFollower, which polls
 * its sound.
 */
#include "environment/misc/SmallEnvironmentParts.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/math/Random.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "vehicles/workshop/HeightMod.h"

using engine::Vector3;

void StretchChain::start() {
    mod_ = getComponentInParent<HeightMod>();
    HeightMod* mod = mod_.get();
    if (!mod) return;
    chain_.clear();
    rest_.clear();
    for (engine::Transform* t = transform(); t;) {
        chain_.push_back(t);
        // Rest positions are kept in the height mod's space, so they stay valid while it moves and
        // turns.
        rest_.push_back(mod->transform()->worldToLocalMatrix().multiplyPoint3x4(t->position()));
        t = t->children().empty() ? nullptr : t->children().front();
    }
}

void StretchChain::update() {
    HeightMod* mod = mod_.get();
    if (!mod || chain_.empty()) return;
    size_t n = chain_.size();
    Vector3 up = transform()->up();
    // Runs from the first link down: moving a link carries its children along, and each child is
    // then set to its own absolute position.
    for (size_t i = 0; i < n; ++i) {
        float x = n == 1 ? 1.0f : float(i) / float(n - 1);
        Vector3 p = mod->transform()->localToWorldMatrix().multiplyPoint3x4(rest_[i]);
        engine::Transform* link = chain_[i].get();
        if (!link) continue;
        // With three links, height 1.2 and both factors 1, the links sink by 0.2, 0.1 and 0. A
        // single link has x = 1 and stays put.
        link->setPosition(p - up * ((mod->height - 1.0f) * (1.0f - x) * factor * mod->stretchFactor));
    }
}

void ConstantScreenScale::start() {
    rest_ = transform()->localScale();
    lateUpdate();
}

void ConstantScreenScale::lateUpdate() {
    engine::Camera* cam = engine::Camera::main();
    if (!cam || !cam->transform()) return;
    // Depth along the view axis, not the straight distance.
    float z = cam->transform()->worldToLocalMatrix().multiplyPoint3x4(transform()->position()).z;
    Vector3 parent = transform()->parent() ? transform()->parent()->lossyScale() : Vector3::one();
    auto safe = [](float v) { return v != 0.0f ? v : 1.0f; };
    // Dividing by the parent's scale cancels it: depth 10 with scale 0.025 gives a world scale of
    // 0.25 for a rest scale of 1.
    transform()->setLocalScale(Vector3(z * rest_.x / safe(parent.x), z * rest_.y / safe(parent.y), z * rest_.z / safe(parent.z)) * scale);
}

void InsideLayerMarker::start() {
    int layer = engine::LayerMask::nameToLayer("Inside");
    if (layer >= 0) gameObject()->setLayerRecursively(layer);
}

void AudioFollower::update() {
    // An object without a source is removed as well.
    auto* s = getComponent<engine::AudioSource>();
    if (!s || !s->isPlaying()) engine::destroy(gameObject());
}

void RandomAudioPitch::start() {
    if (auto* s = getComponent<engine::AudioSource>()) {
        s->setVolume(s->volume() * engine::Random::range(volume.x, volume.y));
        s->setPitch(s->pitch() * engine::Random::range(pitch.x, pitch.y));
    }
}

void RendererTweaks::start() {
    // The renderer has no probe switch of its own: reflection probes are the quality level's.
    if (!disableShadows) return;
    for (auto* r : gameObject()->getComponentsInChildren<engine::MeshRenderer>(true))
        r->setShadowCastingMode(engine::ShadowCastingMode::Off);
}
