#pragma once

namespace engine {

class RectTransform;
class GameObject;

// The size an object asks of a layout, from the layout sources on it (texts, images, layout groups,
// LayoutElement): the highest priority with an opinion wins, the largest value among equals.
class LayoutUtility {
public:
    static float getMinSize(const RectTransform* rect, int axis);
    static float getPreferredSize(const RectTransform* rect, int axis);
    static float getFlexibleSize(const RectTransform* rect, int axis);
    static float getMinWidth(const RectTransform* r) { return getMinSize(r, 0); }
    static float getPreferredWidth(const RectTransform* r) { return getPreferredSize(r, 0); }
    static float getMinHeight(const RectTransform* r) { return getMinSize(r, 1); }
    static float getPreferredHeight(const RectTransform* r) { return getPreferredSize(r, 1); }
    // Whether a layout group leaves this object alone.
    static bool ignoresLayout(const GameObject* go);
};

// Lays out a subtree now: sizes of texts and groups children first, rects parents first, widths before
// heights. The UI system runs it over every canvas after the updates and before drawing; call it to
// see a layout's result in the same frame.
class LayoutRebuilder {
public:
    static void forceRebuildLayoutImmediate(RectTransform* root);
};

}  // namespace engine
