#pragma once
#include "engine/ui/LayoutGroup.h"

namespace engine {

// Children in cells of `cellSize`, `spacing` apart, filled from `startCorner` along `startAxis`; the
// number of columns (or rows) follows the width (height) unless a constraint fixes it.
class GridLayoutGroup : public Cloneable<GridLayoutGroup, LayoutGroup> {
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    const char* typeName() const override { return "GridLayoutGroup"; }

    Vector2 cellSize{100, 100};
    Vector2 spacing;
    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Constraint constraint = Constraint::Flexible;
    int constraintCount = 2;

    void calculateLayoutInputHorizontal() override;
    void calculateLayoutInputVertical() override;
    void setLayoutHorizontal() override { setCellsAlongAxis(0); }
    void setLayoutVertical() override { setCellsAlongAxis(1); }

private:
    void setCellsAlongAxis(int axis);
};

}  // namespace engine
