#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
class RawImage;
class Texture;
}  // namespace engine

// A UI picture of a scene object: its visible meshes are copied onto the "Temp" layer, framed by a
// temporary camera fitted to their bounds and rendered once into a transparent texture of the
// element's size, which the element's RawImage shows. It renders again only when the object or the
// element's size changes, or after `invalidate`; an unchanged picture costs one comparison a frame.
// When parts of the object carry `BehaviourToggle` markers, only those parts are shown (inactive ones
// too). The picture is lit by its own light only: the world's sun, fog, wetness and light pools are
// kept out of it for the render.
class ObjectIconRenderer : public engine::Cloneable<ObjectIconRenderer> {
public:
    const char* typeName() const override { return "ObjectIconRenderer"; }

    // The object to show (none: an empty picture).
    engine::Ref<engine::GameObject> o;
    // Above 1 the object is drawn smaller.
    float scale = 1.0f;
    // Direction from the object to the camera, scaled by the object's size.
    engine::Vector3 camOffset{1.0f, 1.0f, 1.0f};
    // `camOffset` is in the object's own axes (right, up, forward).
    bool localCameraOffset = false;
    int depthBits = 16;
    // Also the object's switched-off parts (a variant that is not the chosen one).
    bool showInactive = false;

    // Forgets the last picture: the next frame renders again.
    void invalidate() { lastObject_ = nullptr; }
    // How many times a picture was made (a changed object, size or `invalidate`).
    int renderCount() const { return renderCount_; }
    const std::shared_ptr<engine::Texture>& picture() const { return picture_; }

    // One picture of `object` (a 1x1 texture without an object or with an empty size).
    static std::shared_ptr<engine::Texture> renderObjectIcon(engine::GameObject* object, int width, int height,
                                                             int depthBits, engine::Vector3 offset, float scale,
                                                             bool includeInactive = false);
    // A copy of the source's mesh on an object of its own at the source's world pose, or null when
    // the source draws no mesh.
    static engine::GameObject* copyRenderable(engine::GameObject* source);

    void start() override;
    void update() override;

private:
    void refresh();
    engine::Ref<engine::RawImage> image_;
    // Held weakly: a destroyed object and a new one made at its address are not the same picture.
    engine::Ref<engine::GameObject> lastObject_;
    engine::Vector2 lastSize_{-1.0f, -1.0f};
    std::shared_ptr<engine::Texture> picture_;
    int renderCount_ = 0;
};
