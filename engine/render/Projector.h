#pragma once
#include <memory>

#include "engine/core/Behaviour.h"
#include "engine/math/Bounds.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Plane.h"

namespace engine {

class Material;

// Projects its material onto the meshes in its frustum (decals, light pools). The material's shader
// reads "_Projector" (world position to projector texture space: xy 0..1 across the frustum, z 0..1
// from near to far) and "_ProjectorClip" (the same matrix, for distance fading). Objects on
// `ignoreLayers` are not drawn on.
class Projector : public Cloneable<Projector> {
public:
    const char* typeName() const override { return "Projector"; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float n) { near_ = n; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float f) { far_ = f; }
    float fieldOfView() const { return fov_; }
    void setFieldOfView(float f) { fov_ = f; }
    float aspectRatio() const { return aspect_; }
    void setAspectRatio(float a) { aspect_ = a; }
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float s) { orthographicSize_ = s; }
    int ignoreLayers() const { return ignoreLayers_; }
    void setIgnoreLayers(int mask) { ignoreLayers_ = mask; }
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    Matrix4x4 viewMatrix() const;
    Matrix4x4 projectionMatrix() const;
    // World to projector texture space (what "_Projector" receives).
    Matrix4x4 textureMatrix() const;
    // The six planes of its frustum (normals inwards) and a world box around it.
    void frustumPlanes(Plane out[6]) const;
    Bounds worldBounds() const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float near_ = 0.1f;
    float far_ = 100.0f;
    float fov_ = 60.0f;
    float aspect_ = 1.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 10.0f;
    int ignoreLayers_ = 0;
    std::shared_ptr<Material> material_;
};

// Planes of a clip-space frustum (projection x view), normals pointing inwards.
void extractFrustumPlanes(const Matrix4x4& viewProjection, Plane out[6]);
// False when the box lies wholly outside one of the planes.
bool boundsInFrustum(const Bounds& b, const Plane planes[6]);

}  // namespace engine
