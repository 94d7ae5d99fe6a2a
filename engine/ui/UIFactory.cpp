/*
 * Assembles control hierarchies: a control builder makes a root node, adds the control component,
 * creates the child graphics and hands the control the parts it drives. Everything except the
 * canvas goes through createNode for its parent, layer and rect, and two file-local helpers cover
 * children that stretch with their parent. Sibling order matters, since later children draw over
 * earlier ones and are hit first.
 */
#include "engine/ui/UIFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace engine {

namespace {
// Anchors at opposite corners make the rect follow the parent's size. insetMax is given as
// distances inward and negated, because a positive offset from the upper-right anchor points
// outward: in a 160 x 40 parent, insets of {6, 2} on both sides leave 148 x 36.
RectTransform* stretched(Transform* parent, const std::string& name, Vector2 insetMin = {}, Vector2 insetMax = {}) {
    RectTransform* rt = UIFactory::createNode(parent, name);
    rt->setAnchors({0, 0}, {1, 1});
    rt->setSizeDelta({0, 0});
    rt->setAnchoredPosition({0, 0});
    rt->setOffsetMin(insetMin);
    rt->setOffsetMax(-insetMax);
    return rt;
}
// A label stretched over its parent, inset by `inset` on every side.
Text* stretchedText(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 inset,
                    TextAnchor alignment, Color color) {
    auto* t = stretched(parent, name, inset, inset)->gameObject()->addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->alignment = alignment;
    t->setColor(color);
    // Leaves pointer hits to the graphic behind the label, such as a button's image.
    t->raycastTarget = false;
    return t;
}

const Color kInk{0.1f, 0.1f, 0.1f, 1};
}  // namespace

Canvas* UIFactory::createCanvas(const std::string& name, int sortingOrder) {
    GameObject* go = GameObject::create(name);
    // createNode copies the parent's layer at creation, so this must be set before children are
    // built for them to inherit it.
    go->setLayer(LayerMask::nameToLayer("UI"));
    ensureRectTransform(go);
    auto* scaler = go->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1280, 720};
    // At 1 the height alone sets the scale: a 1920 x 1080 window gives 1080 / 720 = 1.5, and a
    // wider one gains units across at the same scale.
    scaler->matchWidthOrHeight = 1.0f;
    auto* canvas = go->addComponent<Canvas>();
    canvas->setSortingOrder(sortingOrder);
    return canvas;
}

RectTransform* UIFactory::createNode(Transform* parent, const std::string& name, Vector2 size) {
    GameObject* go = GameObject::create(name, parent);
    if (parent) go->setLayer(parent->gameObject()->layer());
    RectTransform* rt = ensureRectTransform(go);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition({0, 0});
    return rt;
}

Image* UIFactory::createImage(Transform* parent, const std::string& name, Color color, Vector2 size) {
    RectTransform* rt = createNode(parent, name, size);
    auto* img = rt->gameObject()->addComponent<Image>();
    img->setColor(color);
    return img;
}

Text* UIFactory::createText(Transform* parent, const std::string& name, const std::string& text, int fontSize, Vector2 size) {
    RectTransform* rt = createNode(parent, name, size);
    auto* t = rt->gameObject()->addComponent<Text>();
    t->setText(text);
    t->setFontSize(fontSize);
    t->setColor(kInk);
    t->raycastTarget = false;
    return t;
}

Button* UIFactory::createButton(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    Image* img = createImage(parent, name, Color::white(), size);
    auto* b = img->gameObject()->addComponent<Button>();
    b->setTargetGraphic(img);
    stretchedText(img->transform(), "Text", label, 20, {6, 2}, TextAnchor::MiddleCenter, kInk);
    return b;
}

Toggle* UIFactory::createToggle(Transform* parent, const std::string& name, const std::string& label, Vector2 size) {
    RectTransform* root = createNode(parent, name, size);
    auto* toggle = root->gameObject()->addComponent<Toggle>();
    // With the default 160 x 30 the box is 30 square, centred 15 from the left edge, and the check
    // mark is 22 square, leaving 4 on each side.
    Image* box = createImage(root->transform(), "Background", Color::white(), {size.y, size.y});
    box->rectTransform()->setAnchors({0, 0.5f}, {0, 0.5f});
    box->rectTransform()->setAnchoredPosition({size.y * 0.5f, 0});
    Image* check = createImage(box->transform(), "Checkmark", {0.2f, 0.5f, 0.2f, 1}, {size.y - 8, size.y - 8});
    check->raycastTarget = false;
    // Takes the width left after the box and a gap of 6: 160 - 30 - 6 = 124. Anchored and pivoted
    // at the right edge, it starts at x = 36.
    Text* t = createText(root->transform(), "Label", label, 18, {size.x - size.y - 6, size.y});
    t->rectTransform()->setAnchors({1, 0.5f}, {1, 0.5f});
    t->rectTransform()->setPivot({1, 0.5f});
    t->rectTransform()->setAnchoredPosition({0, 0});
    t->alignment = TextAnchor::MiddleLeft;
    t->raycastTarget = true;  // the label toggles too
    toggle->setTargetGraphic(box);
    toggle->setGraphic(check);
    return toggle;
}

Slider* UIFactory::createSlider(Transform* parent, const std::string& name, Vector2 size) {
    RectTransform* root = createNode(parent, name, size);
    auto* slider = root->gameObject()->addComponent<Slider>();
    Image* bg = createImage(root->transform(), "Background", {0.8f, 0.8f, 0.8f, 1});
    bg->rectTransform()->stretchToParent();
    // At width 160 this spans 5 to 145 and the handle's area 10 to 150, so both are 140 wide and
    // must be changed together to stay equal.
    RectTransform* fillArea = stretched(root->transform(), "Fill Area", {5, 0}, {15, 0});
    Image* fill = createImage(fillArea->transform(), "Fill", {0.3f, 0.6f, 0.9f, 1});
    fill->rectTransform()->setSizeDelta({10, 0});
    fill->raycastTarget = false;
    RectTransform* handleArea = stretched(root->transform(), "Handle Slide Area", {10, 0}, {10, 0});
    Image* handle = createImage(handleArea->transform(), "Handle", Color::white(), {20, 0});
    slider->setFillRect(fill->rectTransform());
    slider->setHandleRect(handle->rectTransform());
    slider->setTargetGraphic(handle);
    return slider;
}

InputField* UIFactory::createInputField(Transform* parent, const std::string& name, const std::string& placeholder, Vector2 size) {
    Image* bg = createImage(parent, name, Color::white(), size);
    auto* field = bg->gameObject()->addComponent<InputField>();
    field->setTargetGraphic(bg);
    Text* ph = stretchedText(bg->transform(), "Placeholder", placeholder, 18, {10, 6}, TextAnchor::MiddleLeft, {0.2f, 0.2f, 0.2f, 0.5f});
    // Created after the placeholder with the same insets, so typed text lines up with the hint and
    // draws over it.
    Text* t = stretchedText(bg->transform(), "Text", "", 18, {10, 6}, TextAnchor::MiddleLeft, kInk);
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    field->setTextComponent(t);
    field->setPlaceholder(ph);
    return field;
}

ScrollRect* UIFactory::createScrollView(Transform* parent, const std::string& name, Vector2 size) {
    Image* bg = createImage(parent, name, {1, 1, 1, 0.9f}, size);
    auto* scroll = bg->gameObject()->addComponent<ScrollRect>();
    RectTransform* viewport = stretched(bg->transform(), "Viewport");
    // Cuts off content outside the viewport for drawing and pointer hits alike.
    viewport->gameObject()->addComponent<RectMask2D>();
    RectTransform* content = createNode(viewport->transform(), "Content", {0, size.y});
    // With both anchors on the top edge, a size delta of 0 across means the viewport's full width,
    // while the height is the delta itself, 200 by default. The top-left pivot makes position zero
    // join the two top-left corners, and a taller content extends downward.
    content->setAnchors({0, 1}, {1, 1});
    content->setPivot({0, 1});
    content->setAnchoredPosition({0, 0});
    scroll->setViewport(viewport);
    scroll->setContent(content);
    scroll->horizontal = false;
    scroll->movementType = ScrollRect::MovementType::Clamped;
    return scroll;
}

}  // namespace engine
