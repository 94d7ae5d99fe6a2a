/*
 * Finds what a moved object can snap to and answers with two poses, its own and the target's, or
 * with null and two identity matrices when nothing fits. Connectors keep themselves in a shared
 * grid of cells through start, update and onDestroy, so a search visits only nearby cells.
 * SnapPlacer asks the polyline grid instead and snaps to a point on a line.
 */
#include "world/roads/Snapping.h"

#include <algorithm>

#include "core/runtime/MapOrigin.h"
#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"

using engine::Matrix4x4;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Holds plain pointers, so each connector must leave its list before it dies. Cells stay in the
// map after their lists run empty.
std::map<engine::Vector2Int, std::vector<SnapConnector*>, CellOrder>& connectorGrid() {
    static std::map<engine::Vector2Int, std::vector<SnapConnector*>, CellOrder> grid;
    return grid;
}
bool snappingOn() { return EditorSelection::instance && EditorSelection::instance->isSnapping(); }
}  // namespace

engine::Vector2Int SnapConnector::cellOf(Vector3 p) {
    // Rounds down, not toward zero: with a cellSize of 10, x = -3 falls in cell -1, not in cell 0.
    // The cell's y holds the z index.
    return {engine::Mathf::floorToInt(p.x / cellSize), engine::Mathf::floorToInt(p.z / cellSize)};
}

std::size_t SnapConnector::registeredCount() {
    std::size_t n = 0;
    for (auto& [cell, list] : connectorGrid()) n += list.size();
    return n;
}

void SnapConnector::start() {
    cell_ = cellOf(transform()->position());
    connectorGrid()[cell_].push_back(this);
    registered_ = true;
}

void SnapConnector::update() {
    const engine::Vector2Int now = cellOf(transform()->position());
    if (!registered_ || now == cell_) return;
    // Must run before cell_ changes, since cell_ names the list that holds this connector.
    std::erase(connectorGrid()[cell_], this);
    cell_ = now;
    connectorGrid()[cell_].push_back(this);
}

void SnapConnector::onDestroy() {
    if (registered_) std::erase(connectorGrid()[cell_], this);
    registered_ = false;
}

Matrix4x4 SnapConnector::pose(bool negateForward) const {
    const engine::Transform* t = transform();
    const Vector3 up = invert ? -t->up() : t->up();
    // The target is asked for with its forward negated and the mover's own pose without, so
    // matching the two brings the connectors face to face.
    return Matrix4x4::TRS(t->position(), Quaternion::lookRotation(negateForward ? -t->forward() : t->forward(), up), Vector3::one());
}

engine::GameObject* SnapConnector::snapObject(engine::GameObject* moved, Matrix4x4& own, Matrix4x4& target) {
    own = Matrix4x4::identity();
    target = Matrix4x4::identity();
    if (!snappingOn()) return nullptr;
    const Vector3 p = transform()->position();
    const Vector3 r(searchRadius, searchRadius, searchRadius);
    // Covers every cell the search radius touches: with cells of 10, a radius of 3 and x = 9, that
    // is cells 0 and 1.
    const engine::Vector2Int a = cellOf(p - r), b = cellOf(p + r);
    SnapConnector* best = nullptr;
    float bestDistance = engine::Mathf::Infinity;
    for (int x = a.x; x <= b.x; ++x)
        for (int z = a.y; z <= b.y; ++z) {
            // Uses find because indexing the map would add an empty cell for each one searched.
            auto it = connectorGrid().find({x, z});
            if (it == connectorGrid().end()) continue;
            for (SnapConnector* c : it->second) {
                if (c == this) continue;
                // Connectors on the moved object or in a selected section are passed over, so that
                // a selection does not snap to itself.
                if (moved && c->transform()->isChildOf(moved->transform())) continue;
                auto* section = c->getComponentInParent<WorldSection>(true);
                if (section && EditorSelection::instance && EditorSelection::instance->isSelected(section)) continue;
                const float d = Vector3::distance(p, c->transform()->position());
                if (d > searchRadius || d >= bestDistance) continue;
                // The forwards must differ by more than facingAbove; 180 degrees is head on.
                if (Vector3::angle(transform()->forward(), c->transform()->forward()) <= facingAbove) continue;
                best = c;
                bestDistance = d;
            }
        }
    if (!best) return nullptr;
    own = pose(false);
    target = best->pose(true);
    return best->gameObject();
}

engine::GameObject* SnapPlacer::snapObject(engine::GameObject*, Matrix4x4& own, Matrix4x4& target) {
    own = Matrix4x4::identity();
    target = Matrix4x4::identity();
    if (!snappingOn() || !PolylineGrid::instance) return nullptr;
    const PolylineHit hit = PolylineGrid::instance->nearestPolylinePoint(transform()->position(), snapDistance, group);
    // A hit on a line's first segment does not snap.
    if (!hit.polyline || hit.segmentIndex < 1) return nullptr;
    const engine::Transform* t = transform();
    own = Matrix4x4::TRS(t->position(), Quaternion::lookRotation(-t->forward(), t->up()), Vector3::one());
    // The line's slope is dropped to keep the target upright, while hit.point keeps its height.
    const Vector3 flat = Vector3::projectOnPlane(hit.forward, Vector3::up());
    target = Matrix4x4::TRS(hit.point, Quaternion::lookRotation(flat, Vector3::up()), Vector3::one());
    return hit.polyline->gameObject();
}
