#pragma once
#include <vector>
#include "engine/core/Behaviour.h"
#include "engine/math/Vector2.h"
#include "engine/ui/LayoutInterfaces.h"
#include "engine/ui/Text.h"

namespace engine {

class RectTransform;

struct RectOffset {
    float left = 0, right = 0, top = 0, bottom = 0;
    float horizontal() const { return left + right; }
    float vertical() const { return top + bottom; }
};

// Base of the groups that place their active children (those not ignoring layout) inside their rect,
// after `padding`, aligned by `childAlignment`. A group also reports its own min/preferred/flexible
// size from its children, so groups nest and size fitters can wrap them.
class LayoutGroup : public Behaviour, public LayoutElementSource, public LayoutController {
public:
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void calculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }

    // The axis (0 x, 1 y) along which the last pass placed every active child one after another in
    // sibling order, without overlap; -1 when it does not (a grid, a child ignoring the layout,
    // negative spacing). Lets the UI walks find a long list's visible rows by halving.
    virtual int sequenceAxis() const { return -1; }

protected:
    void onEnable() override;
    void onDisable() override;

    RectTransform* rect() const;
    // The children laid out, refreshed by each horizontal pass.
    const std::vector<RectTransform*>& rectChildren() const { return children_; }
    // Every active child of the last pass takes part in the layout (none ignores it).
    bool allChildrenPlaced() const { return allPlaced_; }
    void setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis);
    float totalMinSize(int axis) const { return totalMin_[axis]; }
    float totalPreferredSize(int axis) const { return totalPreferred_[axis]; }
    float totalFlexibleSize(int axis) const { return totalFlexible_[axis]; }
    float alignmentOnAxis(int axis) const;
    // Where content of this size (without padding) starts along the axis.
    float startOffset(int axis, float requiredSpaceWithoutPadding) const;
    static void setChildAlongAxis(RectTransform* child, int axis, float pos, float size);
    static void setChildAlongAxis(RectTransform* child, int axis, float pos);

private:
    std::vector<RectTransform*> children_;
    bool allPlaced_ = false;
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

// Children in a row (horizontal) or a column (vertical), `spacing` apart. With child control the group
// sets the children's sizes from their min/preferred/flexible sizes; with force expand the free space
// goes to them as if each were flexible.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0.0f;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;

    int sequenceAxis() const override { return allChildrenPlaced() && spacing >= 0.0f ? (vertical() ? 1 : 0) : -1; }

protected:
    virtual bool vertical() const = 0;
    void calcAlongAxis(int axis, bool isVertical);
    void setChildrenAlongAxis(int axis, bool isVertical);

private:
    void getChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                       float& flexible) const;
};

}  // namespace engine
