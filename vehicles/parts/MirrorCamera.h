#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class Texture;
}  // namespace engine

// A rear-view mirror on a vehicle, drawn by a reflection camera. While the "Mirror" setting is above
// 0 the reflection is on, and its camera renders one frame in three (cheap mirrors: in six),
// staggered by the mirror's number.
class MirrorCamera : public engine::Cloneable<MirrorCamera> {
public:
    // The mirror's number on its vehicle, also its frame phase (0..2).
    int n = 0;
    // The planar reflection that owns the camera (switched on and off with the setting), or none.
    engine::Ref<engine::Behaviour> reflection;
    engine::Ref<engine::Camera> reflectionCamera;

    const char* typeName() const override { return "MirrorCamera"; }
    void start() override;
    void update() override;

    // The reflection camera's current target, or null.
    std::shared_ptr<engine::Texture> mirrorTexture() const;
    // The mirror's position seen by the main camera lies inside the view.
    bool isOnScreen() const;

    // The "Mirror" setting: 0 none, 1 mirrors (on-screen picture while the mirror is out of view),
    // 2 on-screen pictures always.
    static int mirrorSetting();

    // Cheap mirrors (at the lowest quality level or on a software renderer, where a mirror's extra
    // view of the world costs as much as a good part of the main one) draw half as often, into a
    // texture of half the side, and see less far.
    static bool cheap();
    // Frames between two renders of one mirror: 3, or 6 for cheap mirrors.
    static int updatePeriod(bool cheap);
    // Mirror n renders on this frame: the mirrors of a vehicle take turns, evenly spaced.
    static bool rendersOnFrame(int frame, int n, int period);
    // Side of the mirror's square texture.
    static int textureSide(bool cheap);
    // How far a cheap mirror sees (its camera's own far clip when that is nearer).
    static constexpr float kCheapFarClip = 120.0f;

private:
    float farClip_ = 0.0f;  // the camera's own, taken at start
};
