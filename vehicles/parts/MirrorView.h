#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
class Texture;
}  // namespace engine

// The on-screen picture of one mirror of the vehicle the player drives.
class MirrorView : public engine::Cloneable<MirrorView> {
public:
    // Number of the mirror to show.
    int n = 0;
    // Shown or hidden with the picture.
    engine::Ref<engine::GameObject> view;
    // The texture the picture shows (the screen's raw image reads it), kept while the mirror exists.
    std::shared_ptr<engine::Texture> image;

    const char* typeName() const override { return "MirrorView"; }
    void update() override;
};
