/*
 * Renders the mirrored view into a texture before each frame's use and works out the matrix with
 * which a surface looks it up. setTextureFactor supplies the render target, without which
 * onPreCull does nothing. onPreCull sets up the reflection camera and onPostRender undoes it,
 * linked by rendering_ and mirrored_. Surfaces read the camera, plane and factor from the
 * PlanarReflection they refer to and repeat its matrix steps in onWillRenderObject, so both sides
 * must change together.
 */
#include "environment/reflection/PlanarReflection.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/render/GL.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/render/Screen.h"

using engine::Matrix4x4;
using engine::Vector3;
using engine::Vector4;

// Moves x to x - 2(n.x + d)n, which holds only for a unit normal. With n = (0,1,0) and p =
// (0,2,0), d is -2, m(1,1) is -1 and m(1,3) is 4, so height 5 lands at -1.
Matrix4x4 PlanarReflection::reflectionMatrix(Vector3 n, Vector3 p) {
    float d = -Vector3::dot(n, p);
    Matrix4x4 m = Matrix4x4::identity();
    m(0, 0) = 1 - 2 * n.x * n.x; m(0, 1) = -2 * n.x * n.y; m(0, 2) = -2 * n.x * n.z; m(0, 3) = -2 * d * n.x;
    m(1, 0) = -2 * n.y * n.x; m(1, 1) = 1 - 2 * n.y * n.y; m(1, 2) = -2 * n.y * n.z; m(1, 3) = -2 * d * n.y;
    m(2, 0) = -2 * n.z * n.x; m(2, 1) = -2 * n.z * n.y; m(2, 2) = 1 - 2 * n.z * n.z; m(2, 3) = -2 * d * n.z;
    return m;
}

// The result is (normal, w) with dot(normal, x) + w = 0 for points x on the plane. A `side` of -1
// negates all four values: the same plane, facing the other way.
Vector4 PlanarReflection::cameraSpacePlane(const Matrix4x4& worldToCamera, Vector3 p, Vector3 n, float side, float offset) {
    Vector3 q = p + n * offset;
    Vector3 cq = worldToCamera.multiplyPoint3x4(q);
    Vector3 cn = worldToCamera.multiplyVector(n).normalized() * side;
    return {cn.x, cn.y, cn.z, -Vector3::dot(cq, cn)};
}

// Photo textures ignore the screen size: factor 0.5 with aspect 1.5 gives 384 x 256.
void PlanarReflection::textureSize(float f, bool photo, float aspect, int sw, int sh, int& w, int& h) {
    if (f == 0.0f) f = 1.0f;
    if (photo) {
        w = int(std::floor(f * 512.0f * aspect));
        h = int(std::floor(f * 512.0f));
    } else {
        w = int(std::floor(f * float(sw)));
        h = int(std::floor(f * float(sh) * 0.9f));
    }
    // A very small factor is floored to 0 above; a render target needs at least one pixel each
    // way.
    w = std::max(w, 1);
    h = std::max(h, 1);
}

// The factor is stored even without a camera, but no texture is made then, so call this again once
// the camera is set. `photo` and `aspect` are read here too: changing them later does not resize
// the texture.
void PlanarReflection::setTextureFactor(float factor) {
    factor_ = factor;
    engine::Camera* cam = reflectionCamera.get();
    if (factor == 0.0f || !cam) return;
    int w = 0, h = 0;
    textureSize(factor, photo, aspect, engine::Screen::width(), engine::Screen::height(), w, h);
    // The old target goes now: each quality change would otherwise keep another screen-sized texture.
    if (auto old = cam->targetTexture()) old->release();
    auto rt = engine::RenderTexture::create(w, h, 16);
    rt->setName("Reflection");
    rt->setAnisoLevel(0);
    cam->setTargetTexture(rt);
}

void PlanarReflection::start() {
    if (!reflectionCamera.get()) reflectionCamera = getComponent<engine::Camera>();
    if (engine::Camera* cam = reflectionCamera.get()) {
        cam->setDepth(-1.0f);
        int mask = 0;
        for (const char* layer : {"Default", "SurfaceLight", "IgnoreReflection", "Inside"}) {
            int l = engine::LayerMask::nameToLayer(layer);
            // A negative index means no such layer, and shifting by it would be undefined.
            if (l >= 0) mask |= 1 << l;
        }
        cam->setCullingMask(mask);
        // onEnable does nothing while reflectionCamera is unset, so the camera just found gets its
        // enabled state here.
        cam->setEnabled(isActiveAndEnabled());
    }
}

void PlanarReflection::onEnable() {
    if (engine::Camera* cam = reflectionCamera.get()) cam->setEnabled(true);
}

void PlanarReflection::onDisable() {
    if (engine::Camera* cam = reflectionCamera.get()) cam->setEnabled(false);
}

void PlanarReflection::onDestroy() {
    if (engine::Camera* cam = reflectionCamera.get())
        if (auto rt = cam->targetTexture()) rt->release();
}

void PlanarReflection::onPreCull() {
    engine::Camera* cam = reflectionCamera.get();
    engine::Camera* main = engine::Camera::main();
    engine::GameObject* p = plane.get();
    // rendering_ stays set until onPostRender, so a second call in between cannot set the camera
    // up twice.
    if (!main || !cam || !p || rendering_ || factor_ == 0.0f || !cam->targetTexture() || main == cam) return;
    rendering_ = true;
    mirrored_ = false;
    Vector3 n = p->transform()->forward();
    Vector3 pos = p->transform()->position();
    if (photo) {
        // A view matrix set by an earlier mirror render would override the transform, so it is
        // dropped first. mirrored_ stays false on this path, and onPostRender then leaves culling
        // and projection alone.
        cam->resetWorldToCameraMatrix();
        cam->transform()->setPosition(pos - n * clipPlaneOffset);
        cam->transform()->setRotation(p->transform()->rotation());
        return;
    }
    Matrix4x4 r = reflectionMatrix(n, pos);
    // The oblique matrix below must start from the plain projection, not from one already clipped.
    cam->resetProjectionMatrix();
    // Pose and view first, so that the clip plane is taken in this frame's camera space.
    Vector3 e = main->transform()->eulerAngles();
    cam->transform()->setPosition(r.multiplyPoint3x4(main->transform()->position()));
    cam->transform()->setEulerAngles({-e.x, e.y, e.z});
    // World points are reflected first and then seen by the main camera, so r stands on the right.
    // The transform set above cannot express this alone, as no rotation equals a reflection.
    Matrix4x4 view = main->worldToCameraMatrix() * r;
    cam->setWorldToCameraMatrix(view);
    Vector4 clip = cameraSpacePlane(view, pos, n, 1.0f, clipPlaneOffset);
    cam->setProjectionMatrix(cam->calculateObliqueMatrix(clip));
    // The mirrored view flips the winding.
    engine::GL::setInvertCulling(true);
    mirrored_ = true;
}

// Renders that onPreCull turned down return at once. After a mirrored one the culling flag must go
// back, since it is global and would turn later draws inside out.
void PlanarReflection::onPostRender() {
    if (!rendering_) return;
    if (mirrored_) {
        engine::GL::setInvertCulling(false);
        if (engine::Camera* cam = reflectionCamera.get()) cam->resetProjectionMatrix();
    }
    mirrored_ = false;
    rendering_ = false;
}

// ---- surface ----

void PlanarReflectionSurface::start() {
    if (!defaultMaterial) {
        // "ReflectionDefault": a dark glass while the mirror shows nothing.
        defaultMaterial = engine::Material::create("Standard");
        defaultMaterial->setName("ReflectionDefault");
        defaultMaterial->setColor("_Color", {0.12f, 0.13f, 0.15f, 1.0f});
        defaultMaterial->setFloat("_Glossiness", 0.9f);
    }
    // Each surface has its own material because "_ProjMatrix" contains that surface's transform.
    // The copy constructor leaves material_ out, so a clone makes its own here.
    material_ = engine::Material::create("Custom/PlanarReflection");
    if (!material_) engine::Log::error("No reflection material for ", gameObject()->name(), ": the mirror keeps its default");
    if (auto* r = reflection.get()) r->renderers.push_back(this);
}

// Also drops entries whose surface is already gone.
void PlanarReflectionSurface::onDestroy() {
    if (auto* r = reflection.get())
        std::erase_if(r->renderers, [this](const engine::Ref<PlanarReflectionSurface>& s) { return s.get() == this || !s.get(); });
}

void PlanarReflectionSurface::onWillRenderObject(engine::Camera* camera) {
    if (!camera) return;
    auto* renderer = getComponent<engine::Renderer>();
    PlanarReflection* refl = reflection.get();
    if (!renderer) return;
    // Also covers a material that could not be created in start.
    if (!refl || !refl->isActiveAndEnabled() || !material_) {
        if (defaultMaterial) renderer->setSharedMaterial(defaultMaterial);
        return;
    }
    renderer->setSharedMaterial(material_);
    engine::Camera* rc = refl->reflectionCamera.get();
    engine::GameObject* p = refl->plane.get();
    if (refl->getTextureFactor() == 0.0f || !rc || !p) return;
    // Part of both products below, so that the shader can go from object-space vertices straight
    // to the reflection's clip space.
    Matrix4x4 local = transform()->localToWorldMatrix();
    Vector3 n = p->transform()->forward();
    if (refl->photo) {
        material_->setMatrix("_ProjMatrix", rc->projectionMatrix() * rc->worldToCameraMatrix() * local);
    } else {
        Vector3 pos = p->transform()->position();
        Matrix4x4 r = PlanarReflection::reflectionMatrix(n, pos);
        // onPostRender has reset the reflection camera's projection, so view and clip plane are
        // rebuilt as in onPreCull. For the main camera they match those the texture was drawn
        // with, as long as nothing moved in between.
        Matrix4x4 view = camera->worldToCameraMatrix() * r;
        Vector4 clip = PlanarReflection::cameraSpacePlane(view, pos, n, 1.0f, refl->clipPlaneOffset);
        material_->setMatrix("_ProjMatrix", rc->calculateObliqueMatrix(clip) * view * local);
    }
    material_->setVector("_Forward", Vector4(n, 0.0f));
    material_->setVector("_Up", Vector4(p->transform()->up(), 0.0f));
    material_->setVector("_Right", Vector4(p->transform()->right(), 0.0f));
    material_->setTexture("_MainTex", rc->targetTexture());
}
