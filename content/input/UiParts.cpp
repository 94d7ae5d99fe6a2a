/*
 * Sets up UI rectangles through their RectTransform: each helper changes a node it is given or
 * builds one and hands it back for the caller to fill.
 */
#include "content/input/UiParts.h"

#include "engine/core/GameObject.h"
#include "engine/core/Layers.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"

namespace uiparts {

void place(engine::RectTransform* rt, engine::Vector2 anchor, engine::Vector2 position, engine::Vector2 size) {
    // Both anchors sit on one point, so the size delta set below is the node's full size.
    rt->setAnchors(anchor, anchor);
    rt->setPivot(anchor);
    rt->setSizeDelta(size);
    rt->setAnchoredPosition(position);
}

void stretch(engine::RectTransform* rt, engine::Vector2 inset, engine::Vector2 insetMax) {
    rt->stretchToParent();
    rt->setOffsetMin(inset);
    // Negated because the max offset counts outwards from the parent's top right corner: an
    // insetMax of {10, 20} becomes {-10, -20}, inside it.
    rt->setOffsetMax(-insetMax);
}

void prefer(engine::GameObject* go, float width, float height) {
    auto* e = go->getComponent<engine::LayoutElement>();
    // Reuses an existing element, so repeated calls overwrite the sizes.
    if (!e) e = go->addComponent<engine::LayoutElement>();
    e->setPreferredWidth(width);
    e->setPreferredHeight(height);
}

engine::Text* label(engine::Transform* parent, const std::string& name, const std::string& text, int fontSize,
                    engine::Vector2 size, engine::Color color) {
    engine::Text* t = engine::UIFactory::createText(parent, name, text, fontSize, size);
    t->setColor(color);
    t->alignment = engine::TextAnchor::MiddleLeft;
    return t;
}

engine::RectTransform* templateRoot(const std::string& name) {
    engine::GameObject* root = engine::GameObject::createTemplate(name);
    root->setLayer(engine::LayerMask::nameToLayer("UI"));
    engine::RectTransform* rt = engine::ensureRectTransform(root);
    rt->stretchToParent();
    return rt;
}

}  // namespace uiparts
