/*
 * Feeds the shared layout code with axis 0 for widths and axis 1 for heights, passing true each
 * time because the children are stacked vertically.
 */
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a column from the top.
class VerticalLayoutGroup : public Cloneable<VerticalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    bool vertical() const override { return true; }
    const char* typeName() const override { return "VerticalLayoutGroup"; }
    void calculateLayoutInputHorizontal() override {
        // The general group's pass runs before the widths are worked out, called by its qualified
        // name.
        LayoutGroup::calculateLayoutInputHorizontal();
        calcAlongAxis(0, true);
    }
    void calculateLayoutInputVertical() override { calcAlongAxis(1, true); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0, true); }
    void setLayoutVertical() override { setChildrenAlongAxis(1, true); }
};

}  // namespace engine
