#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class RawImage;
}  // namespace engine

// The on-screen picture of one mirror of the vehicle the player drives.
class MirrorView : public engine::Cloneable<MirrorView> {
public:
    // Number of the mirror to show.
    int n = 0;
    // Shown or hidden with the picture.
    engine::Ref<engine::GameObject> view;
    // Shows the mirror's texture.
    engine::Ref<engine::RawImage> image;

    const char* typeName() const override { return "MirrorView"; }
    void update() override;
};
