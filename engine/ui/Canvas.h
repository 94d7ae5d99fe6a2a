#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Vector2.h"

namespace engine {

class Camera;
class RectTransform;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

// The root of a UI tree. A root canvas sizes its own RectTransform: screen space covers the screen
// (overlay: world units are screen pixels, origin bottom-left; camera: a plane `planeDistance` in front of
// `worldCamera`, filling its view), divided by the scale factor (a CanvasScaler's, else `scaleFactor`).
// Root canvases draw in `sortingOrder` (camera canvases below overlay ones); a nested canvas draws
// with its parent unless `overrideSorting`.
class Canvas : public Cloneable<Canvas> {
public:
    const char* typeName() const override { return "Canvas"; }

    RenderMode renderMode() const { return renderMode_; }
    void setRenderMode(RenderMode m) { renderMode_ = m; }
    Camera* worldCamera() const;
    void setWorldCamera(Camera* c);
    float planeDistance() const { return planeDistance_; }
    void setPlaneDistance(float d) { planeDistance_ = d; }
    int sortingOrder() const { return sortingOrder_; }
    void setSortingOrder(int o) { sortingOrder_ = o; }
    bool overrideSorting() const { return overrideSorting_; }
    void setOverrideSorting(bool o) { overrideSorting_ = o; }
    // Used when the object has no CanvasScaler.
    float scaleFactor() const { return scaleFactor_; }
    void setScaleFactor(float s) { scaleFactor_ = s > 0.0f ? s : 1.0f; }

    bool isRootCanvas() const;
    Canvas* rootCanvas() const;
    // The canvas that decides draw order: itself when root or overriding, else its parent's.
    Canvas* sortingCanvas() const;
    // The camera pointer positions go through: null for overlay (and camera mode without a camera).
    Camera* eventCamera() const;
    // The scale in use this frame.
    float effectiveScaleFactor() const;
    RectTransform* rectTransform() const;
    // Places and sizes a root canvas for the current screen; the UI system calls it every frame.
    void updateRootRect();
    // Creation order, the tie-break of equal sorting orders.
    uint64_t serial() const { return serial_; }

protected:
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    RenderMode renderMode_ = RenderMode::ScreenSpaceOverlay;
    Ref<Camera> worldCamera_;
    float planeDistance_ = 100.0f;
    int sortingOrder_ = 0;
    bool overrideSorting_ = false;
    float scaleFactor_ = 1.0f;
    uint64_t serial_ = 0;
};

}  // namespace engine
