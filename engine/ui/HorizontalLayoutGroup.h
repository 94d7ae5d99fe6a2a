/*
 * Runs the shared row-or-column layout with its vertical flag false, so axis 0 goes along the row
 * and axis 1 across it. The horizontal input pass calls the LayoutGroup base before it measures;
 * the other passes forward directly.
 */
#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in a row from the left.
class HorizontalLayoutGroup : public Cloneable<HorizontalLayoutGroup, HorizontalOrVerticalLayoutGroup> {
public:
    bool vertical() const override { return false; }
    const char* typeName() const override { return "HorizontalLayoutGroup"; }
    void calculateLayoutInputHorizontal() override {
        LayoutGroup::calculateLayoutInputHorizontal();
        calcAlongAxis(0, false);
    }
    void calculateLayoutInputVertical() override { calcAlongAxis(1, false); }
    void setLayoutHorizontal() override { setChildrenAlongAxis(0, false); }
    void setLayoutVertical() override { setChildrenAlongAxis(1, false); }
};

}  // namespace engine
