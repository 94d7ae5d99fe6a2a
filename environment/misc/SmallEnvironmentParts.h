#pragma once
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

class HeightMod;

// Bends a chain of linked transforms (this one, its first child, that one's first child, ...) with
// the suspension height of the height mod above it: the first link moves most, the last stays.
class StretchChain : public engine::Cloneable<StretchChain> {
public:
    float factor = 1.0f;
    StretchChain() = default;
    StretchChain(const StretchChain& o) : engine::Cloneable<StretchChain>(o), factor(o.factor) {}
    const char* typeName() const override { return "StretchChain"; }
    void start() override;
    void update() override;

private:
    engine::Ref<HeightMod> mod_;
    std::vector<engine::Ref<engine::Transform>> chain_;
    std::vector<engine::Vector3> rest_;
};

// Keeps its object the same size on screen at any distance from the main camera.
class ConstantScreenScale : public engine::Cloneable<ConstantScreenScale> {
public:
    float scale = 0.025f;
    const char* typeName() const override { return "ConstantScreenScale"; }
    void start() override;
    void lateUpdate() override;

private:
    engine::Vector3 rest_{1, 1, 1};
};

// Puts its object and everything under it on the layer "Inside" when it starts.
class InsideLayerMarker : public engine::Cloneable<InsideLayerMarker> {
public:
    const char* typeName() const override { return "InsideLayerMarker"; }
    void start() override;
};

// A one-shot sound object that removes itself once its sound has finished.
class AudioFollower : public engine::Cloneable<AudioFollower> {
public:
    const char* typeName() const override { return "AudioFollower"; }
    void update() override;
};

// Varies its sound's volume and pitch by random factors in the given ranges when it starts.
class RandomAudioPitch : public engine::Cloneable<RandomAudioPitch> {
public:
    engine::Vector2 volume{1, 1};
    engine::Vector2 pitch{0.9f, 1.1f};
    const char* typeName() const override { return "RandomAudioPitch"; }
    void start() override;
};

// Switches shadow casting (and reflection probes) off for every mesh renderer under it.
class RendererTweaks : public engine::Cloneable<RendererTweaks> {
public:
    bool disableReflection = false;
    bool disableShadows = false;
    const char* typeName() const override { return "RendererTweaks"; }
    void start() override;
};
