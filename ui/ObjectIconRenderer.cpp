/*
 * Compares the shown object and the element's size with those of the last picture each frame, and
 * renders a new picture when they differ. `refresh` turns the offset into world axes and hands
 * over to the static `renderObjectIcon`, which can also be used without a component. That one
 * builds a throwaway camera, light and set of mesh copies, swaps the global render settings,
 * renders, reads the pixels back, and then restores and destroys everything it set up. The source
 * object itself is never moved or put on another layer.
 */
#include "ui/ObjectIconRenderer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/components/BehaviourToggle.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/math/Quaternion.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "environment/lights/LightTextureProjector.h"

using namespace engine;

namespace {
constexpr const char* kTempLayer = "Temp";
}

void ObjectIconRenderer::start() {
    image_ = gameObject()->getComponent<RawImage>();
    if (!image_) image_ = gameObject()->addComponent<RawImage>();
    refresh();
}

void ObjectIconRenderer::update() { refresh(); }

void ObjectIconRenderer::refresh() {
    RectTransform* rt = RectTransform::of(gameObject());
    // Without a RectTransform the size is 0 x 0, which yields the 1x1 transparent picture.
    Vector2 size = rt ? Vector2{rt->rect().width, rt->rect().height} : Vector2{0.0f, 0.0f};
    GameObject* object = o.get();
    GameObject* last = lastObject_.get();
    // `lastSize_` starts at -1 x -1, so the first call gets past this test; `invalidate` empties
    // `lastObject_`, so a live object gets past it too.
    if (object == last && object && size.x == lastSize_.x && size.y == lastSize_.y) return;
    // Nothing to show and already empty: no new 1x1 picture every frame.
    if (!object && !last && picture_ && size.x == lastSize_.x && size.y == lastSize_.y) return;

    Vector3 offset = camOffset;
    if (localCameraOffset && object) {
        Transform* t = object->transform();
        // The object's axes are turned into a world direction: with `camOffset` (0, 0, 2) and an
        // object whose forward is world +x, the offset becomes (2, 0, 0).
        offset = t->right() * camOffset.x + t->up() * camOffset.y + t->forward() * camOffset.z;
    }
    // The casts drop the fraction: 63.9 becomes 63, and a side below 1 becomes 0 and gives the
    // empty picture.
    picture_ = renderObjectIcon(object, static_cast<int>(size.x), static_cast<int>(size.y), depthBits, offset, scale, showInactive);
    ++renderCount_;
    if (RawImage* img = image_.get()) img->setTexture(picture_);
    lastObject_ = object;
    lastSize_ = size;
}

GameObject* ObjectIconRenderer::copyRenderable(GameObject* source) {
    auto* renderer = source ? source->getComponent<MeshRenderer>() : nullptr;
    auto* filter = source ? source->getComponent<MeshFilter>() : nullptr;
    if (!renderer || !filter) return nullptr;
    GameObject* copy = GameObject::create(source->name());
    Transform* from = source->transform();
    copy->transform()->setPositionAndRotation(from->position(), from->rotation());
    // The copy has no parent yet, so its local scale is its world scale. Mesh and materials are
    // shared with the source, not duplicated, so they must not be changed through the copy.
    copy->transform()->setLocalScale(from->lossyScale());
    copy->addComponent<MeshFilter>()->setSharedMesh(filter->sharedMesh());
    copy->addComponent<MeshRenderer>()->setSharedMaterials(renderer->sharedMaterials());
    return copy;
}

std::shared_ptr<Texture> ObjectIconRenderer::renderObjectIcon(GameObject* object, int width, int height,
                                                              int depthBits, Vector3 offset, float scale,
                                                              bool includeInactive) {
    if (!object || width < 1 || height < 1) {
        // Transparent, so an empty picture shows nothing rather than a white square.
        auto empty = Texture2D::create(1, 1);
        empty->fill({0.0f, 0.0f, 0.0f, 0.0f});
        empty->apply();
        return empty;
    }
    auto result = Texture2D::create(width, height);
    auto target = RenderTexture::getTemporary(width, height, depthBits);
    int layer = LayerMask::nameToLayer(kTempLayer);
    // One bit for the layer, so layer 8 gives 256. Without a "Temp" layer the mask is 0: camera
    // and light then take in no layer, and the picture shows the background only.
    int mask = layer >= 0 ? 1 << layer : 0;

    GameObject* cameraObject = GameObject::create("IconCamera");
    Camera* camera = cameraObject->addComponent<Camera>();
    camera->setClearFlags(CameraClearFlags::SolidColor);
    camera->setBackgroundColor({0.0f, 0.0f, 0.0f, 0.0f});
    camera->setCullingMask(mask);
    camera->setNearClipPlane(0.01f);
    camera->setFarClipPlane(100.0f);
    camera->setTargetTexture(target);
    // Rendered by hand below, never with the frame's cameras.
    camera->setEnabled(false);

    Transform* from = object->transform();
    GameObject* root = GameObject::create("IconCopies");
    root->transform()->setPositionAndRotation(from->position(), from->rotation());
    bool any = false;
    Bounds bounds;
    // Joins one renderer's box to the total. Boxes of zero size are skipped so that an empty mesh
    // does not stretch the frame, and the first real box replaces the initial value instead of
    // being merged with it.
    auto grow = [&](Bounds b) {
        if (b.size() == Vector3::zero()) return;
        if (any) bounds.encapsulate(b);
        else bounds = b;
        any = true;
    };
    // Marked parts, when there are any, are the picture (inactive ones included); else every
    // active renderer under the object.
    std::vector<BehaviourToggle*> markers = object->getComponentsInChildren<BehaviourToggle>(true);
    if (!markers.empty()) {
        for (BehaviourToggle* m : markers) {
            // Only the marked object's own mesh is copied; a child needs a marker of its own to
            // appear.
            GameObject* copy = copyRenderable(m->gameObject());
            if (!copy) continue;
            // True keeps the copy's world pose when it goes under the root.
            copy->transform()->setParent(root->transform(), true);
            if (auto* r = copy->getComponent<MeshRenderer>()) grow(r->bounds());
        }
    } else {
        for (MeshRenderer* r : object->getComponentsInChildren<MeshRenderer>(includeInactive)) {
            // `includeInactive` lets switched-off objects in, but a disabled renderer stays out
            // either way.
            if (!r->enabled() || (!includeInactive && !r->gameObject()->activeInHierarchy())) continue;
            GameObject* copy = copyRenderable(r->gameObject());
            if (!copy) continue;
            copy->transform()->setParent(root->transform(), true);
            grow(r->bounds());
        }
    }
    // Done once the copies are all under the root, since the call reaches only the children
    // present at that moment.
    if (layer >= 0) root->setLayerRecursively(layer);

    // A zero offset has no direction, so forward stands in. Light and camera both look along
    // `-dir`, which lights the object from the viewer's side.
    Vector3 dir = offset.magnitude() > 0.0f ? offset.normalized() : Vector3::forward();
    GameObject* lightObject = GameObject::create("IconLight");
    Light* light = lightObject->addComponent<Light>();
    light->setType(LightType::Directional);
    light->setCullingMask(mask);
    lightObject->transform()->setPositionAndRotation(root->transform()->position(), Quaternion::lookRotation(-dir));

    // The distance grows with the box's diagonal, so small and large objects are framed alike. For
    // a 2x2x2 box and offset (1, 1, 1) the diagonal is about 3.46, which puts the eye about 6
    // units from the centre.
    Vector3 eye = bounds.center + offset * bounds.size().magnitude();
    cameraObject->transform()->setPositionAndRotation(eye, Quaternion::lookRotation(-dir));
    float fov = 10.0f;
    Vector3 forward = cameraObject->transform()->forward();
    // The three low bits of `i` choose the minimum or maximum on each axis: 5 is binary 101, the
    // corner at maximum x and z and minimum y. The widest angle between a corner and the view
    // direction is kept, with 10 degrees as the floor.
    for (int i = 0; i < 8; ++i) {
        Vector3 s = bounds.size();
        Vector3 corner = bounds.min() + Vector3{i & 1 ? s.x : 0.0f, i & 2 ? s.y : 0.0f, i & 4 ? s.z : 0.0f};
        fov = std::max(fov, Vector3::angle(corner - eye, forward));
    }
    // The angle found is half the view, hence the doubling. In the 2x2x2 case the widest corner
    // lies about 16.8 degrees off, giving about 33.5 at scale 1 and 67 at scale 2, where the
    // object looks smaller. The cap stays below 180, where a perspective view breaks down.
    camera->setFieldOfView(std::min(fov * 2.0f * scale, 179.0f));

    // The world's look stays out of the picture: its own light instead of the sun, no fog, no wet
    // surfaces and no light pools; everything goes back after the render.
    Light* sun = RenderSettings::sun();
    bool fog = RenderSettings::fog();
    Color ambient = RenderSettings::ambientLight();
    float wet = Shader::getGlobalFloat("weat"), puddle = Shader::getGlobalFloat("puddle");
    RenderSettings::setSun(light);
    RenderSettings::setFog(false);
    RenderSettings::setAmbientLight({0.45f, 0.45f, 0.47f, 1.0f});
    Shader::setGlobalFloat("weat", 0.0f);
    Shader::setGlobalFloat("puddle", 0.0f);
    LightTextureProjector* lights = LightTextureProjector::instance;
    if (lights) lights->blankLightTexture();

    RenderTexture* previous = RenderTexture::active();
    // `readPixels` copies from the active target, so this one must stay active until the pixels
    // have been read.
    RenderTexture::setActive(target.get());
    camera->render();
    result->readPixels(RectInt{0, 0, width, height}, 0, 0);
    result->apply();
    if (lights) lights->restoreLightTexture();
    RenderTexture::setActive(previous);
    // Put back before `lightObject` is destroyed, or the settings would go on naming a light that
    // is gone.
    RenderSettings::setSun(sun);
    RenderSettings::setFog(fog);
    RenderSettings::setAmbientLight(ambient);
    Shader::setGlobalFloat("weat", wet);
    Shader::setGlobalFloat("puddle", puddle);

    // Destroyed at once rather than at the end of the frame, so a second icon made in the same
    // frame does not pick up these copies, which sit on the same layer.
    destroyImmediate(cameraObject);
    destroyImmediate(root);
    destroyImmediate(lightObject);
    RenderTexture::releaseTemporary(target);
    return result;
}
