#pragma once
#include <memory>
#include "engine/core/Behaviour.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/ui/UIHitState.h"

namespace engine {

class Camera;
class Canvas;
class Material;
class RectTransform;
class Texture;
struct UIMesh;

// Something the UI draws and pointers can hit. The drawn colour is `color` times the fade colour that
// `crossFadeColor`/`crossFadeAlpha` move (selectables tint through it, so the authored colour stays).
// Pointers hit a graphic with `raycastTarget` wherever its rect is, whatever its alpha: an invisible
// image is how a screen blocks the input under it.
class Graphic : public Behaviour {
public:
    Graphic() = default;
    Graphic(const Graphic& other);

    Color color() const { return color_; }
    void setColor(Color c);
    float alpha() const { return color_.a; }
    void setAlpha(float a);
    HitSwitch raycastTarget = true;
    // Kept for callers that set shader values on it (the UI's ImGui drawing uses none of its shader).
    const std::shared_ptr<Material>& material() const { return material_; }
    void setMaterial(std::shared_ptr<Material> m) { material_ = std::move(m); }

    // The fade colour (white until a fade changes it) and the colour drawn.
    Color fadeColor() const { return fadeColor_; }
    Color finalColor() const { return color_ * fadeColor_; }
    // Fades the fade colour towards `target` over `duration` seconds (real time when ignoreTimeScale).
    void crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    // Advances a running fade; false once it has ended.
    bool advanceFade(float dt, float unscaledDt);

    RectTransform* rectTransform() const;
    Canvas* canvas() const;

    // The geometry in local rect space.
    virtual void populateMesh(UIMesh& mesh) const;
    virtual bool raycast(Vector2 screenPoint, const Camera* eventCamera) const;

protected:
    // A graphic needs a rect: one is added when the object has none.
    void awake() override;
    void onEnable() override;
    void onDisable() override;

private:
    Color color_ = Color::white();
    std::shared_ptr<Material> material_;
    Color fadeColor_ = Color::white();
    Color fadeFrom_ = Color::white();
    Color fadeTo_ = Color::white();
    float fadeTime_ = 0.0f;
    float fadeDuration_ = 0.0f;
    bool fadeUnscaled_ = true;
    bool fading_ = false;
};

}  // namespace engine
