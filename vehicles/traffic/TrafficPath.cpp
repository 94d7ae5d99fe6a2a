/*
 * Thins a polyline by recursion: a span keeps its farthest inner point if that lies beyond the
 * tolerance, then both halves are examined the same way.
 */
#include "vehicles/traffic/TrafficPath.h"

#include <cstddef>

using namespace engine;

namespace {
float distanceToSegment(Vector3 p, Vector3 a, Vector3 b) {
    const Vector3 d = b - a;
    const float len2 = d.sqrMagnitude();
    if (len2 < 1e-12f) return Vector3::distance(p, a);
    float t = Vector3::dot(p - a, d) / len2;
    // Clamping to the segment measures points beyond an end from that end, not from the infinite
    // line.
    t = t < 0 ? 0 : (t > 1 ? 1 : t);
    return Vector3::distance(p, a + d * t);
}

void keep(const std::vector<Vector3>& pts, std::size_t first, std::size_t last, float tolerance, std::vector<bool>& kept) {
    if (last <= first + 1) return;
    float worst = -1.0f;
    std::size_t at = first;
    for (std::size_t i = first + 1; i < last; ++i) {
        const float d = distanceToSegment(pts[i], pts[first], pts[last]);
        if (d > worst) worst = d, at = i;
    }
    // For (0,0), (5,3), (10,0) and tolerance 1 the middle point is 3 away and stays; at exactly 1
    // away it would go.
    if (worst <= tolerance) return;
    kept[at] = true;
    keep(pts, first, at, tolerance, kept);
    keep(pts, at, last, tolerance, kept);
}
}  // namespace

std::vector<Vector3> TrafficPath::simplify(const std::vector<Vector3>& points, float tolerance) {
    // Both ends are kept anyway, so fewer than three points leave nothing to drop.
    if (points.size() < 3) return points;
    std::vector<bool> kept(points.size(), false);
    kept.front() = kept.back() = true;
    keep(points, 0, points.size() - 1, tolerance, kept);
    std::vector<Vector3> out;
    for (std::size_t i = 0; i < points.size(); ++i)
        if (kept[i]) out.push_back(points[i]);
    return out;
}
