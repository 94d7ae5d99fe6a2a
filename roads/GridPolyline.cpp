/*
 * Finds the point of a snapping line nearest to a scene point without measuring all the lines.
 * Lines register in the grid tiles their bounds cover, a query gathers the lines of nearby tiles,
 * and each candidate then measures its own segments. The grid and the lines share raw pointers: a
 * line remembers the tiles that took it and hands that list back to leave them, on rebuild and on
 * destruction.
 */
#include "roads/GridPolyline.h"

#include <algorithm>
#include <cmath>

#include "core/runtime/MapOrigin.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Vector3;

// Tiles follow the grid object's own frame. Rounding down keeps tiles equally wide across zero:
// with tileSize 10, x = -0.5 falls in tile -1, not in tile 0 beside x = 0.5.
engine::Vector2Int PolylineGrid::gridTileOf(Vector3 p) const {
    const Vector3 q = transform()->inverseTransformPoint(p);
    return {engine::Mathf::floorToInt(q.x / tileSize), engine::Mathf::floorToInt(q.z / tileSize)};
}

std::vector<engine::Vector2Int> PolylineGrid::registerPolyline(GridPolyline* line) {
    std::vector<engine::Vector2Int> added;
    if (!line) return added;
    const engine::Bounds b = line->bounds();
    // Bounds with a negative extent cover nothing, so such a line enters no tile.
    if (b.extents.x < 0.0f) return added;
    const engine::Vector2Int a = gridTileOf(MapOrigin::worldToLocal(engine::Vector3D(b.min())));
    const engine::Vector2Int c = gridTileOf(MapOrigin::worldToLocal(engine::Vector3D(b.max())));
    for (int x = a.x; x <= c.x; ++x)
        for (int z = a.y; z <= c.y; ++z) {
            auto& list = tiles_[{x, z}];
            // A tile that already holds the line is left out of the result, so the result alone is
            // not the full list of its tiles after a repeated call.
            if (std::find(list.begin(), list.end(), line) != list.end()) continue;
            list.push_back(line);
            added.emplace_back(x, z);
        }
    return added;
}

void PolylineGrid::unregisterPolyline(GridPolyline* line, const std::vector<engine::Vector2Int>& tiles) {
    for (engine::Vector2Int t : tiles) {
        // Looking up with find avoids creating an empty tile for a cell that was not registered.
        auto it = tiles_.find(t);
        if (it != tiles_.end()) std::erase(it->second, line);
    }
}

std::vector<GridPolyline*> PolylineGrid::queryPolylines(Vector3 p, float r, PolylineGroup group) {
    const engine::Vector2Int a = gridTileOf(p - Vector3(r, r, r)), b = gridTileOf(p + Vector3(r, r, r));
    std::vector<GridPolyline*> out;
    // With tileSize 10, an unmoved grid, p.x = 12 and r = 3, the corners fall in tiles 0 and 1, so
    // tiles -1 to 2 are searched.
    for (int x = a.x - 1; x <= b.x + 1; ++x)
        for (int z = a.y - 1; z <= b.y + 1; ++z) {
            auto it = tiles_.find({x, z});
            if (it == tiles_.end()) continue;
            for (GridPolyline* line : it->second)
                if ((group == PolylineGroup::All || line->group == group) && std::find(out.begin(), out.end(), line) == out.end())
                    out.push_back(line);
        }
    return out;
}

PolylineHit PolylineGrid::nearestPolylinePoint(Vector3 p, float radius, PolylineGroup group) {
    PolylineHit best;
    for (GridPolyline* line : queryPolylines(p, radius, group)) {
        PolylineHit hit = line->nearestPoint(p, radius);
        // Lines are compared by the 3D distance to their hit points, because hit.distance leaves
        // out height across a segment. On a tie the earlier line stays.
        if (hit.polyline && (!best.polyline || Vector3::distance(hit.point, p) < Vector3::distance(best.point, p))) best = hit;
    }
    return best;
}

void GridPolyline::rebuild() {
    PolylineGrid* grid = PolylineGrid::instance;
    if (!grid) return;
    // Leaving the old tiles must come first: registering reports just newly added tiles, so in the
    // reverse order the tiles shared by old and new bounds would be missing from registeredTiles.
    grid->unregisterPolyline(this, registeredTiles);
    registeredTiles = grid->registerPolyline(this);
}

void GridPolyline::onDestroy() {
    // The tiles hold plain pointers, which would dangle if the line stayed registered.
    if (PolylineGrid* grid = PolylineGrid::instance) grid->unregisterPolyline(this, registeredTiles);
}

PolylineHit GridPolyline::nearestPoint(Vector3 p, float maxDistance) {
    PolylineHit hit;
    const engine::Transform* t = transform();
    const Vector3 q = t->inverseTransformPoint(p);
    float best = engine::Mathf::Infinity;
    auto held = lock();
    const auto& v = vs();
    const auto& f = fws();
    const auto& r = rs();
    for (std::size_t i = 0; i + 1 < v.size(); ++i) {
        const Vector3 a = v[i], b = v[i + 1];
        const float len = Vector3::distance(a, b);
        const Vector3 u = len > 0.0f ? (b - a) / len : Vector3();
        // Horizontal direction across the segment. It is zero for a vertical or empty segment,
        // which sends the choice below to the end points.
        const Vector3 s = Vector3::cross(u, Vector3::up()).normalized();
        const float along = Vector3::dot(q - a, u);
        float dist;
        // Across the segment the height does not count; a vertical or empty segment has no across.
        if (len > 0.0f && s.sqrMagnitude() > 0.0f && along > 0.0f && along < len)
            dist = std::fabs(Vector3::dot(s, q - a));
        else
            dist = std::min(Vector3::distance(q, a), Vector3::distance(q, b));
        if (dist < best && dist < maxDistance) {
            best = dist;
            hit.polyline = this;
            hit.segmentIndex = static_cast<std::int32_t>(i);
            hit.fraction = len > 0.0f ? along / len : 0.0f;
            // The fraction may leave 0 to 1 when q lies beyond an end, but the directions are
            // blended with the clamped value: along = -5 on a 10 m segment gives fraction -0.5 and
            // k = 0.
            const float k = engine::Mathf::clamp01(hit.fraction);
            auto lerpAt = [&](const std::vector<Vector3>& list) {
                // A direction list shorter than the point list yields a zero vector instead of a
                // read past its end.
                return i + 1 < list.size() ? Vector3::lerp(list[i], list[i + 1], k) : Vector3();
            };
            hit.forward = t->transformDirection(lerpAt(f));
            hit.right = t->transformDirection(lerpAt(r));
            hit.point = t->transformPoint(a + u * along);
            hit.distance = dist;
        }
    }
    return hit;
}
