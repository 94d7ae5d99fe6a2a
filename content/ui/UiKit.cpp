/*
 * Assembles UI object trees in code. canvasTemplate makes a root, and the other builders hang
 * nodes, images, texts, buttons and bars below the parent they are given, using UIFactory and then
 * setting colours and placement. Animation is put together in steps: clip makes a clip of a given
 * length, linear sets one property curve on it per call, and animator attaches a finished
 * controller to an object. No state is kept here between calls, so callers work on through the
 * returned pointers.
 */
#include "content/ui/UiKit.h"

#include "ui/SmallComponents.h"

#include <algorithm>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/math/AnimationCurve.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UISystem.h"
#include "ui/FillBar.h"

using namespace engine;

namespace uikit {

GameObject* canvasTemplate(const std::string& name, int sortingOrder) {
    GameObject* root = GameObject::createTemplate(name);
    root->setLayer(LayerMask::nameToLayer("UI"));
    ensureRectTransform(root);
    auto* scaler = root->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    // In a 1024 x 768 window the width ratio 1024 / 1280 = 0.8 is the smaller one and sets the
    // scale, so the canvas becomes 1280 x 960 units.
    scaler->referenceResolution = {1280, 720};
    // At least the reference in both directions: a narrower window (4:3) gets a taller canvas instead
    // of a narrower one, so that what is laid out for 1280 units across still fits side by side.
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::Expand;
    root->addComponent<Canvas>()->setSortingOrder(sortingOrder);
    return root;
}

RectTransform* stretchedNode(Transform* parent, const std::string& name) {
    RectTransform* rt = UIFactory::createNode(parent, name);
    rt->stretchToParent();
    return rt;
}

Image* fullImage(Transform* parent, const std::string& name, Color color) {
    Image* img = UIFactory::createImage(parent, name, color);
    img->rectTransform()->stretchToParent();
    return img;
}

// Changes the anchored position only. The offset counts from the parent's centre as long as the
// node's anchors are still there, so use anchorAt for edges and corners.
void place(RectTransform* rt, Vector2 position) { rt->setAnchoredPosition(position); }

Text* label(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size, Vector2 position) {
    Text* t = UIFactory::createText(parent, name, text, fontSize, size);
    t->alignment = TextAnchor::MiddleCenter;
    t->setColor(kLight);
    place(t->rectTransform(), position);
    return t;
}

// Anchor and pivot are the same point, so the node's own edge or corner is what gets placed:
// anchor {1, 0.5} with position {-20, 0} puts its right edge 20 units inside the parent's right
// edge.
void anchorAt(RectTransform* rt, Vector2 anchor, Vector2 position) {
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setAnchoredPosition(position);
}

Button* button(Transform* parent, const std::string& name, const std::string& text, Vector2 size, Color color) {
    Button* b = UIFactory::createButton(parent, name, text, size);
    // The image and the text are looked up on the built button, and a missing one is skipped.
    if (auto* img = b->gameObject()->getComponent<Image>()) img->setColor(color);
    if (auto* t = b->gameObject()->getComponentInChildren<Text>(true)) t->setColor(kLight);
    b->gameObject()->addComponent<ClickSound>();
    return b;
}

void shrinkToFit(Button* b) {
    if (auto* t = b->gameObject()->getComponentInChildren<Text>(true)) {
        t->resizeTextForBestFit = true;
        t->resizeTextMaxSize = t->fontSize();
        // The minimum must not exceed the maximum: a label of size 8 gets 8 for both, one of size
        // 24 may shrink to 10.
        t->resizeTextMinSize = std::min(10, t->fontSize());
    }
}

FillBar* fillBar(Transform* parent, const std::string& name, Vector2 size, Vector2 position) {
    Image* back = UIFactory::createImage(parent, name, {1, 1, 1, 0.15f}, size);
    // Neither image of the bar takes the pointer, so a bar lying over a button does not block it.
    back->raycastTarget = false;
    place(back->rectTransform(), position);
    Image* fill = UIFactory::createImage(back->transform(), "Fill", kAccent, size);
    fill->raycastTarget = false;
    // Anchored and pivoted on the left: resizing it fills from the left edge.
    fill->rectTransform()->setAnchors({0, 0.5f}, {0, 0.5f});
    fill->rectTransform()->setPivot({0, 0.5f});
    fill->rectTransform()->setAnchoredPosition({0, 0});
    // The FillBar sits on the background object and is handed the child image to resize; that
    // image starts at the full size of the bar.
    auto* bar = back->gameObject()->addComponent<FillBar>();
    bar->fill = fill;
    return bar;
}

std::shared_ptr<AnimationClip> clip(const std::string& name, float length) {
    // Done before the clip is handed out, so the UI properties are registered by the time linear
    // sets curves on it. It runs for every clip made.
    registerUIAnimationProperties();
    auto c = AnimationClip::create(name);
    c->setLength(length);
    return c;
}

// Point times must strictly increase, because each slope divides by the time between two
// neighbours.
void linear(AnimationClip& c, const std::string& path, const std::string& property,
            std::initializer_list<std::pair<float, float>> points) {
    std::vector<std::pair<float, float>> p(points);
    std::vector<Keyframe> keys;
    for (size_t i = 0; i < p.size(); ++i) {
        // Each key's tangents are the slopes of the segments beside it, which keeps the curve
        // straight between points; the outer ends get 0. For (0, 0), (0.5, 1), (1, 1) the first
        // key leaves with slope 2, the middle one arrives with 2 and leaves with 0.
        float in = i > 0 ? (p[i].second - p[i - 1].second) / (p[i].first - p[i - 1].first) : 0.0f;
        float out = i + 1 < p.size() ? (p[i + 1].second - p[i].second) / (p[i + 1].first - p[i].first) : 0.0f;
        keys.emplace_back(p[i].first, p[i].second, in, out);
    }
    c.setCurve(path, property, AnimationCurve(std::move(keys)));
}

Animator* animator(GameObject* on, std::shared_ptr<AnimatorController> controller) {
    auto* a = on->addComponent<Animator>();
    a->setController(std::move(controller));
    a->setUpdateMode(AnimatorUpdateMode::UnscaledTime);
    return a;
}

}  // namespace uikit
