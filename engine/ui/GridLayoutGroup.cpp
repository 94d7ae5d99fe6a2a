/*
 * Lays children out in equal cells in two steps: the input passes report how much room the grid
 * wants, then the layout passes size and place the cells. The horizontal input pass works from the
 * child count alone, while the vertical one may read the rect's width to find how many columns
 * fit, so the width has to be settled first. Placement works out the column and row counts again
 * from the final size, then maps each child's index to a cell.
 */
#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"

namespace engine {

namespace {
// Rounds up, so 7 children in rows of 3 need 3 rows; no children need 0.
int ceilDiv(int a, int b) { return b > 0 ? (a + b - 1) / b : 0; }
}

void GridLayoutGroup::calculateLayoutInputHorizontal() {
    LayoutGroup::calculateLayoutInputHorizontal();
    int n = int(rectChildren().size());
    int minColumns = 1, preferredColumns = 1;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = std::max(1, constraintCount);
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = std::max(1, ceilDiv(n, std::max(1, constraintCount)));
    } else {
        // A flexible grid can shrink to one column but prefers a roughly square shape: 10 children
        // ask for 4 columns.
        preferredColumns = std::max(1, int(std::ceil(std::sqrt(double(n)))));
    }
    // Every column brings a gap and the last one is taken off again: 3 columns of 100 with spacing
    // 10 give 330 - 10 = 320, plus padding.
    auto width = [&](int cols) { return padding.horizontal() + (cellSize.x + spacing.x) * float(cols) - spacing.x; };
    setLayoutInputForAxis(width(minColumns), width(preferredColumns), -1, 0);
}

void GridLayoutGroup::calculateLayoutInputVertical() {
    int n = int(rectChildren().size());
    int rows = 1;
    if (constraint == Constraint::FixedColumnCount) {
        rows = ceilDiv(n, std::max(1, constraintCount));
    } else if (constraint == Constraint::FixedRowCount) {
        rows = std::max(1, constraintCount);
    } else {
        float width = rect()->rect().width;
        // Adding one spacing makes up for the last column having no gap: 320 wide with cells of
        // 100 and spacing 10 gives 330 / 110 = 3. The 0.001 keeps rounding errors from losing a
        // column that fits exactly.
        int cols = std::max(1, int(std::floor((width - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        rows = ceilDiv(n, cols);
    }
    float h = padding.vertical() + (cellSize.y + spacing.y) * float(rows) - spacing.y;
    setLayoutInputForAxis(h, h, -1, 1);
}

void GridLayoutGroup::setCellsAlongAxis(int axis) {
    const auto& kids = rectChildren();
    // The horizontal pass only sizes the cells; the vertical pass places them, once both sizes are known.
    if (axis == 0) {
        for (RectTransform* c : kids) {
            setChildAlongAxis(c, 0, 0, cellSize.x);
            setChildAlongAxis(c, 1, 0, cellSize.y);
        }
        return;
    }
    Vector2 size = rect()->rect().size();
    int n = int(kids.size());
    int cellsX = 1, cellsY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellsX = std::max(1, constraintCount);
        cellsY = ceilDiv(n, cellsX);
    } else if (constraint == Constraint::FixedRowCount) {
        cellsY = std::max(1, constraintCount);
        cellsX = ceilDiv(n, cellsY);
    } else {
        // Without a positive step there is nothing to divide by, so a huge count is used and the
        // clamps below cut it to what the children need.
        cellsX = cellSize.x + spacing.x <= 0 ? 1 << 20
                                             : std::max(1, int(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) / (cellSize.x + spacing.x))));
        cellsY = cellSize.y + spacing.y <= 0 ? 1 << 20
                                             : std::max(1, int(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) / (cellSize.y + spacing.y))));
    }
    // Relies on the order of the Corner values: odd ones are on the right, the last two at the
    // bottom, so LowerRight (3) gives 1 and 1.
    int cornerX = int(startCorner) % 2, cornerY = int(startCorner) / 2;
    int cellsPrimary, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        cellsPrimary = std::max(1, cellsX);
        actualX = std::clamp(cellsX, 1, std::max(1, n));
        actualY = std::clamp(cellsY, 1, ceilDiv(n, cellsPrimary));
    } else {
        cellsPrimary = std::max(1, cellsY);
        actualY = std::clamp(cellsY, 1, std::max(1, n));
        actualX = std::clamp(cellsX, 1, ceilDiv(n, cellsPrimary));
    }
    Vector2 required{float(actualX) * cellSize.x + float(actualX - 1) * spacing.x,
                     float(actualY) * cellSize.y + float(actualY - 1) * spacing.y};
    Vector2 start{startOffset(0, required.x), startOffset(1, required.y)};
    for (int i = 0; i < n; ++i) {
        int px = startAxis == Axis::Horizontal ? i % cellsPrimary : i / cellsPrimary;
        int py = startAxis == Axis::Horizontal ? i / cellsPrimary : i % cellsPrimary;
        // Counts from the far side instead: with 3 columns, the first child goes to column 2.
        if (cornerX == 1) px = actualX - 1 - px;
        if (cornerY == 1) py = actualY - 1 - py;
        setChildAlongAxis(kids[size_t(i)], 0, start.x + (cellSize.x + spacing.x) * float(px), cellSize.x);
        setChildAlongAxis(kids[size_t(i)], 1, start.y + (cellSize.y + spacing.y) * float(py), cellSize.y);
    }
}

}  // namespace engine
