/*
 * Stores a rectangle as corner plus size and derives the edges, centre and tests from those four
 * floats. Moving x or y therefore shifts the whole rectangle, and the maximum edges follow.
 */
#pragma once
#include "engine/math/Vector2.h"

namespace engine {

// A 2-D rectangle by its minimum corner and size (y grows upwards in UI space).
struct Rect {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;

    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    constexpr Rect(Vector2 position, Vector2 size) : x(position.x), y(position.y), width(size.x), height(size.y) {}
    static constexpr Rect minMaxRect(float xmin, float ymin, float xmax, float ymax) {
        // Edges (2, 3, 10, 7) are stored as position (2, 3), size (8, 4).
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    constexpr float xMin() const { return x; }
    constexpr float yMin() const { return y; }
    constexpr float xMax() const { return x + width; }
    constexpr float yMax() const { return y + height; }
    constexpr Vector2 position() const { return {x, y}; }
    constexpr Vector2 size() const { return {width, height}; }
    constexpr Vector2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    constexpr Vector2 min() const { return {xMin(), yMin()}; }
    constexpr Vector2 max() const { return {xMax(), yMax()}; }
    // The minimum edges are inside and the maximum edges outside, so a point on the border shared
    // by two adjacent rectangles belongs to one of them.
    constexpr bool contains(Vector2 p) const { return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax(); }
    // Strict comparisons mean that rectangles which merely touch do not overlap.
    constexpr bool overlaps(const Rect& o) const {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }
    bool operator==(const Rect& o) const = default;
    // Normalised position of a point inside the rectangle (0..1 along each side, unclamped).
    Vector2 pointToNormalized(Vector2 p) const {
        // A side of zero length maps to 0 rather than dividing by zero.
        return {width != 0.0f ? (p.x - x) / width : 0.0f, height != 0.0f ? (p.y - y) / height : 0.0f};
    }
    Vector2 normalizedToPoint(Vector2 n) const { return {x + n.x * width, y + n.y * height}; }
};

}  // namespace engine
