#pragma once
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Event.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"
#include "engine/math/Vector4.h"

namespace engine {

class CommandBuffer;
class RenderTexture;

enum class CameraEvent { BeforeForwardOpaque, AfterForwardOpaque, AfterEverything };

enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };

// Components on a camera's object that implement this hear its render steps; a component that asks
// for it receives the finished picture to post-process into the camera's real target (null: screen).
class CameraListener {
public:
    virtual ~CameraListener() = default;
    virtual void onPreCull() {}
    virtual void onPreRender() {}
    virtual void onPostRender() {}
    virtual bool wantsRenderImage() const { return false; }
    virtual void onRenderImage(RenderTexture* /*source*/, RenderTexture* /*destination*/) {}
};

// A view of the world. Screen points are pixels from the bottom-left of the target with z = distance in
// front of the camera; viewport points are 0..1 over the camera's rect. The camera's own frame is
// left-handed (looks along +z); `worldToCameraMatrix` is OpenGL's (looks along -z), the one place where
// our conventions become OpenGL's, as `projectionMatrix` is OpenGL's clip space.
class Camera : public Cloneable<Camera> {
public:
    Camera() = default;
    Camera(const Camera& other);
    const char* typeName() const override { return "Camera"; }

    // Steps of every camera's render, for all listeners (this camera passed).
    static Event<Camera*>& onPreCull();
    static Event<Camera*>& onPreRender();
    static Event<Camera*>& onPostRender();
    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();
    // The camera being rendered, null outside a render.
    static Camera* current();
    static std::vector<Camera*> allCameras();

    float fieldOfView() const { return fieldOfView_; }
    void setFieldOfView(float f) { fieldOfView_ = f; }
    bool orthographic() const { return orthographic_; }
    void setOrthographic(bool o) { orthographic_ = o; }
    float orthographicSize() const { return orthographicSize_; }
    void setOrthographicSize(float s) { orthographicSize_ = s; }
    // Width over height; follows the pixel rect until set.
    float aspect() const;
    void setAspect(float a) { aspect_ = a; }
    void resetAspect() { aspect_ = -1.0f; }
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float n) { near_ = n; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float f) { far_ = f; }
    // Normalised viewport rectangle on the target.
    Rect rect() const { return rect_; }
    void setRect(Rect r) { rect_ = r; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    int cullingMask() const { return cullingMask_; }
    void setCullingMask(int m) { cullingMask_ = m; }
    CameraClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(CameraClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    const std::shared_ptr<RenderTexture>& targetTexture() const { return target_; }
    // A cube map target is drawn into `face` (0..5: +x, -x, +y, -y, +z, -z).
    void setTargetTexture(std::shared_ptr<RenderTexture> rt, int face = 0) {
        target_ = std::move(rt);
        targetFace_ = face;
    }
    int targetFace() const { return targetFace_; }
    void setTargetFace(int face) { targetFace_ = face; }
    bool allowHDR() const { return allowHDR_; }
    void setAllowHDR(bool h) { allowHDR_ = h; }
    bool allowMSAA() const { return allowMSAA_; }
    void setAllowMSAA(bool m) { allowMSAA_ = m; }
    bool useOcclusionCulling() const { return occlusion_; }
    void setUseOcclusionCulling(bool o) { occlusion_ = o; }

    // Draws this camera now into its target (also headless, through the null device).
    void render();
    // Draws the six faces (bits of faceMask) from the camera's position with 90-degree views.
    bool renderToCubemap(const std::shared_ptr<RenderTexture>& cube, int faceMask = 63);
    // Extra drawing at a step of this camera's render.
    void addCommandBuffer(CameraEvent when, std::shared_ptr<CommandBuffer> buffer) {
        commandBuffers_.push_back({when, std::move(buffer)});
    }
    void removeCommandBuffers(CameraEvent when) {
        std::erase_if(commandBuffers_, [when](const auto& e) { return e.first == when; });
    }
    const std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>>& commandBuffers() const {
        return commandBuffers_;
    }
    // Takes every setting of another camera (not its object or enabled state).
    void copyFrom(const Camera& other);

    Matrix4x4 projectionMatrix() const;
    void setProjectionMatrix(const Matrix4x4& m) { projectionOverride_ = m; }
    void resetProjectionMatrix() { projectionOverride_.reset(); }
    bool hasCustomProjection() const { return projectionOverride_.has_value(); }
    Matrix4x4 worldToCameraMatrix() const;
    void setWorldToCameraMatrix(const Matrix4x4& m) { worldToCameraOverride_ = m; }
    void resetWorldToCameraMatrix() { worldToCameraOverride_.reset(); }
    Matrix4x4 cameraToWorldMatrix() const { return worldToCameraMatrix().inverse(); }
    // The projection with its near plane replaced by `clipPlane` (camera space, OpenGL's frame).
    Matrix4x4 calculateObliqueMatrix(Vector4 clipPlane) const;
    // Where the view is taken from (the override's when one is set).
    Vector3 viewPosition() const;

    Rect pixelRect() const;
    int pixelWidth() const;
    int pixelHeight() const;
    // Size of what the camera draws into (its target, else the screen).
    int targetWidth() const;
    int targetHeight() const;

    Vector3 worldToScreenPoint(Vector3 p) const;
    Vector3 worldToViewportPoint(Vector3 p) const;
    Vector3 screenToWorldPoint(Vector3 p) const;
    Vector3 viewportToWorldPoint(Vector3 p) const;
    Vector3 screenToViewportPoint(Vector3 p) const;
    Vector3 viewportToScreenPoint(Vector3 p) const;
    Ray screenPointToRay(Vector3 p) const;
    Ray viewportPointToRay(Vector3 p) const;

protected:
    void onEnable() override;
    void onDisable() override;

private:
    float fieldOfView_ = 60.0f;
    bool orthographic_ = false;
    float orthographicSize_ = 5.0f;
    float aspect_ = -1.0f;
    float near_ = 0.3f;
    float far_ = 1000.0f;
    Rect rect_{0, 0, 1, 1};
    float depth_ = 0.0f;
    int cullingMask_ = -1;
    CameraClearFlags clearFlags_ = CameraClearFlags::Skybox;
    Color background_{0.192f, 0.302f, 0.475f, 0.0f};
    std::shared_ptr<RenderTexture> target_;
    int targetFace_ = 0;
    bool allowHDR_ = true;
    bool allowMSAA_ = true;
    bool occlusion_ = true;
    std::optional<Matrix4x4> projectionOverride_;
    std::optional<Matrix4x4> worldToCameraOverride_;
    std::vector<std::pair<CameraEvent, std::shared_ptr<CommandBuffer>>> commandBuffers_;
};

}  // namespace engine
