/*
 * Measures a group's children, stores the totals per axis, and then splits the group's actual size
 * among them. The horizontal input pass fills the child list that the other passes read, so it has
 * to run first. calcAlongAxis stores the totals and setChildrenAlongAxis reads them back for the
 * same axis. Both serve rows and columns, and on each axis the children either follow one another
 * or lie side by side across it. Positions are insets from the parent's left or top edge, padding
 * included.
 */
#include "engine/ui/LayoutGroup.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/math/Mathf.h"
#include "engine/ui/LayoutUtility.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void LayoutGroup::onEnable() { RectTransform::markLayoutChanged(); }
void LayoutGroup::onDisable() { RectTransform::markLayoutChanged(); }

RectTransform* LayoutGroup::rect() const { return RectTransform::of(gameObject()); }

void LayoutGroup::calculateLayoutInputHorizontal() {
    children_.clear();
    allPlaced_ = true;
    for (Transform* t : transform()->children()) {
        GameObject* g = t->gameObject();
        if (!g->activeInHierarchy()) continue;
        auto* rt = RectTransform::of(g);
        if (!rt) continue;
        bool ignored = false;
        // One enabled ignorer saying yes is enough to leave the child out.
        for (auto& e : rt->components().ignorers) ignored |= e.usable() && e.item->ignoreLayout();
        if (ignored) {
            allPlaced_ = false;
            continue;
        }
        children_.push_back(rt);
    }
}

void LayoutGroup::setLayoutInputForAxis(float totalMin, float totalPreferred, float totalFlexible, int axis) {
    totalMin_[axis] = totalMin;
    totalPreferred_[axis] = totalPreferred;
    totalFlexible_[axis] = totalFlexible;
}

float LayoutGroup::alignmentOnAxis(int axis) const {
    int a = int(childAlignment);
    return axis == 0 ? float(a % 3) * 0.5f : float(a / 3) * 0.5f;
}

// With a width of 200, padding of 10 on both sides and content of 100, the surplus is 80, so
// centred content starts at 10 + 40 = 50. Content that is too big makes the surplus negative, and
// any alignment above 0 then starts it before the padding.
float LayoutGroup::startOffset(int axis, float requiredSpaceWithoutPadding) const {
    float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    float available = rect()->rect().size()[axis];
    float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * alignmentOnAxis(axis);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos, float size) {
    if (!child) return;
    child->setDrivenByLayout(true);
    child->setInsetAndSizeFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos, size);
}

void LayoutGroup::setChildAlongAxis(RectTransform* child, int axis, float pos) {
    if (!child) return;
    child->setDrivenByLayout(true);
    child->setInsetFromParentEdge(axis == 0 ? RectTransform::Edge::Left : RectTransform::Edge::Top, pos);
}

// An uncontrolled child reports its current size as both min and preferred, so it is never
// squeezed. Force expand still gives it a flexible share, which widens its cell but not the child.
void HorizontalOrVerticalLayoutGroup::getChildSizes(RectTransform* child, int axis, bool controlSize, bool forceExpand,
                                                    float& min, float& preferred, float& flexible) const {
    if (!controlSize) {
        min = child->sizeDelta()[axis];
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::getMinSize(child, axis);
        preferred = LayoutUtility::getPreferredSize(child, axis);
        flexible = LayoutUtility::getFlexibleSize(child, axis);
    }
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::calcAlongAxis(int axis, bool isVertical) {
    float combinedPadding = axis == 0 ? padding.horizontal() : padding.vertical();
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True for the width of a column and the height of a row, where children don't add up and the
    // largest one decides.
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& kids = rectChildren();
    for (RectTransform* child : kids) {
        float min, preferred, flexible;
        getChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (alongOtherAxis) {
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    // The loop adds a spacing per child, but there is one gap fewer than children: three of 50
    // with spacing 10 add 180, less 10 is 170.
    if (!alongOtherAxis && !kids.empty()) {
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    totalPreferred = std::max(totalMin, totalPreferred);
    setLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::setChildrenAlongAxis(int axis, bool isVertical) {
    float size = rect()->rect().size()[axis];
    bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float alignment = alignmentOnAxis(axis);
    bool alongOtherAxis = isVertical != (axis == 1);
    const auto& kids = rectChildren();
    if (alongOtherAxis) {
        float innerSize = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (RectTransform* child : kids) {
            float min, preferred, flexible;
            getChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            // With an inner size of 180, min 50 and preferred 100, a child gets 100, or 180 if
            // flexible. The upper bound is raised to min because std::clamp needs its bounds in
            // order.
            float required = std::clamp(innerSize, min, flexible > 0 ? std::max(size, min) : std::max(preferred, min));
            float start = startOffset(axis, required);
            if (controlSize) {
                setChildAlongAxis(child, axis, start, required);
            } else {
                float offsetInCell = (required - child->sizeDelta()[axis]) * alignment;
                setChildAlongAxis(child, axis, start + offsetInCell);
            }
        }
        return;
    }
    float pos = axis == 0 ? padding.left : padding.top;
    float flexibleMultiplier = 0;
    float surplus = size - totalPreferredSize(axis);
    if (surplus > 0) {
        // With no flexible child to take the surplus, the whole block is aligned instead. The
        // totals include padding and startOffset adds it again, so it is taken off here.
        if (totalFlexibleSize(axis) == 0) pos = startOffset(axis, totalPreferredSize(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else flexibleMultiplier = surplus / totalFlexibleSize(axis);
    }
    float minMaxLerp = 0;
    // Between the two totals all children grow at the same rate: size 150 with totals 100 and 200
    // gives 0.5, so a child of 40 to 80 gets 60. Equal totals would divide by zero. Below the
    // total min the factor stays 0 and the children overflow.
    if (totalMinSize(axis) != totalPreferredSize(axis))
        minMaxLerp = Mathf::clamp01((size - totalMinSize(axis)) / (totalPreferredSize(axis) - totalMinSize(axis)));
    for (RectTransform* child : kids) {
        float min, preferred, flexible;
        getChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        float childSize = min + (preferred - min) * minMaxLerp + flexible * flexibleMultiplier;
        if (controlSize) {
            setChildAlongAxis(child, axis, pos, childSize);
        } else {
            float offsetInCell = (childSize - child->sizeDelta()[axis]) * alignment;
            setChildAlongAxis(child, axis, pos + offsetInCell);
        }
        // Steps by the cell, not by the child's own size, so uncontrolled children keep their
        // places in line.
        pos += childSize + spacing;
    }
}

}  // namespace engine
