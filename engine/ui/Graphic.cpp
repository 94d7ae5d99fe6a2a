/*
 * Keeps the drawn colour as an authored colour times a fade colour, and by default draws it as one
 * quad over the object's rect. crossFadeColor either sets the fade colour at once or records a
 * start, an end and a duration and registers with UISystem; each advanceFade call then moves the
 * fade on by one time step. Enabling or disabling the graphic marks the layout as changed.
 */
#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/RectTransformUtility.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UISystem.h"

namespace engine {

// The copy takes the fade colour reached so far but not the running fade: fading_ starts false, so
// a copy made halfway from white to black stays grey.
Graphic::Graphic(const Graphic& other)
    : Behaviour(other),
      raycastTarget(other.raycastTarget),
      color_(other.color_),
      material_(other.material_),
      fadeColor_(other.fadeColor_) {}

void Graphic::setColor(Color c) { color_ = c; }

void Graphic::setAlpha(float a) { color_.a = a; }

RectTransform* Graphic::rectTransform() const { return gameObject() ? RectTransform::of(gameObject()) : nullptr; }

void Graphic::awake() { ensureRectTransform(gameObject()); }

Canvas* Graphic::canvas() const { return gameObject() ? gameObject()->getComponentInParent<Canvas>(true) : nullptr; }

void Graphic::crossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    if (!useRGB && !useAlpha) return;
    // Starting from the current fade colour leaves the channels not asked for as they are, so an
    // alpha fade keeps an earlier tint.
    Color to = fadeColor_;
    if (useRGB) {
        to.r = target.r;
        to.g = target.g;
        to.b = target.b;
    }
    if (useAlpha) to.a = target.a;
    if (duration <= 0.0f || !isActiveAndEnabled()) {
        fadeColor_ = to;
        fading_ = false;
        return;
    }
    fadeFrom_ = fadeColor_;
    fadeTo_ = to;
    fadeTime_ = 0.0f;
    fadeDuration_ = duration;
    fadeUnscaled_ = ignoreTimeScale;
    // A running fade is already registered, so a new target only restarts it from the colour
    // reached now.
    if (!fading_) UISystem::get().addFade(this);
    fading_ = true;
}

void Graphic::crossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    crossFadeColor(Color(1, 1, 1, alpha), duration, ignoreTimeScale, true, false);
}

bool Graphic::advanceFade(float dt, float unscaledDt) {
    if (!fading_) return false;
    fadeTime_ += fadeUnscaled_ ? unscaledDt : dt;
    float t = fadeDuration_ > 0.0f ? fadeTime_ / fadeDuration_ : 1.0f;
    fadeColor_ = Color::lerp(fadeFrom_, fadeTo_, t);
    if (t >= 1.0f) fading_ = false;
    return fading_;
}

void Graphic::populateMesh(UIMesh& mesh) const {
    auto* rt = rectTransform();
    if (!rt) return;
    mesh.solid = true;
    mesh.addQuad(rt->rect(), {0, 0, 1, 1}, finalColor());
}

bool Graphic::raycast(Vector2 screenPoint, const Camera* eventCamera) const {
    return RectTransformUtility::rectangleContainsScreenPoint(rectTransform(), screenPoint, eventCamera);
}

void Graphic::onEnable() { RectTransform::markLayoutChanged(); }

void Graphic::onDisable() {
    // A fade does not carry over a disable: the graphic shows its target at once when enabled again.
    if (fading_) {
        fadeColor_ = fadeTo_;
        fading_ = false;
    }
    RectTransform::markLayoutChanged();
}

}  // namespace engine
