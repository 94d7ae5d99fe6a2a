#include "ui/OverlapSpreader.h"

#include <algorithm>
#include <numeric>

#include "engine/core/Runtime.h"
#include "engine/core/Time.h"

using engine::Rect;
using engine::Vector2;

namespace {
Rect rectAt(Vector2 c, Vector2 size) { return Rect(c.x - size.x * 0.5f, c.y - size.y * 0.5f, size.x, size.y); }

bool overlaps(const Rect& a, const Rect& b) {
    return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}
}  // namespace

Vector2 OverlapSpreader::clearAlong(Vector2 centre, Vector2 size, float direction) const {
    // Each step clears one button for good (it moves past it), so as many steps as buttons do.
    for (size_t step = 0; step <= placed_.size(); ++step) {
        const Rect mine = rectAt(centre, size);
        const Rect* inTheWay = nullptr;
        for (const Rect& r : placed_)
            if (overlaps(mine, r) && (!inTheWay || (direction > 0 ? r.yMax() > inTheWay->yMax() : r.yMin() < inTheWay->yMin())))
                inTheWay = &r;
        if (!inTheWay) break;
        centre.y = direction > 0 ? inTheWay->yMax() + gap + size.y * 0.5f : inTheWay->yMin() - gap - size.y * 0.5f;
    }
    return centre;
}

Vector2 OverlapSpreader::place(Vector2 centre, Vector2 size, float low, float high) {
    const void* runtime = engine::Runtime::currentOrNull();
    if (frame_ != engine::Time::frameCount() || runtime_ != runtime) {
        frame_ = engine::Time::frameCount();
        runtime_ = runtime;
        placed_.clear();
    }
    Vector2 at = clearAlong(centre, size, 1.0f);
    if (at.y + size.y * 0.5f > high) {
        // No room above: below the ones in the way, when that stays inside.
        const Vector2 below = clearAlong(centre, size, -1.0f);
        if (below.y - size.y * 0.5f >= low) at = below;
    }
    placed_.push_back(rectAt(at, size));
    return at;
}

std::vector<float> OverlapSpreader::column(const std::vector<float>& wanted, float step, float low, float high) {
    const size_t n = wanted.size();
    std::vector<float> at(n);
    if (n == 0) return at;
    // Top first (y grows upwards); equal heights keep the order they came in.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), size_t(0));
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return wanted[a] > wanted[b]; });
    // Down the column: each no higher than the top allows and a step under the one above it.
    float ceiling = high;
    for (size_t k = 0; k < n; ++k) {
        float y = std::min(std::max(wanted[order[k]], low), ceiling);
        at[order[k]] = y;
        ceiling = y - step;
    }
    // Up from the bottom: the ones pushed under the floor lift the ones above them. A column taller
    // than the room keeps its spacing and runs out at the top (the caller splits such a column).
    float floor = low;
    for (size_t k = n; k-- > 0;) {
        float& y = at[order[k]];
        y = std::max(y, floor);
        floor = y + step;
    }
    return at;
}
