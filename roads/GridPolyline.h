#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3.h"
#include "roads/RoadLine.h"
#include "roads/RoadNodeRef.h"

// Which snapping lines a query looks at; All matches every group.
enum class PolylineGroup : std::int32_t { Default = 0, Road = 1, Border = 2, All = 3 };

class GridPolyline;

// The answer of a nearest-point query: the line hit (null for none), the segment and the fraction
// along it (not clamped), and the point, forward and side there in scene coordinates.
struct PolylineHit {
    GridPolyline* polyline = nullptr;
    std::int32_t segmentIndex = 0;
    float fraction = 0.0f;
    engine::Vector3 point;
    engine::Vector3 forward;
    engine::Vector3 right;
    float distance = 0.0f;
};

// The editor's spatial index of every snapping line, by square tiles of `tileSize` metres (scene
// coordinates at registration). Frame thread.
class PolylineGrid : public engine::Cloneable<PolylineGrid>, public engine::SingleInstance<PolylineGrid> {
public:
    const char* typeName() const override { return "PolylineGrid"; }

    float tileSize = 10.0f;

    engine::Vector2Int gridTileOf(engine::Vector3 scenePosition) const;
    // The tiles the line's bounds cover to which it was newly added.
    std::vector<engine::Vector2Int> registerPolyline(GridPolyline* polyline);
    void unregisterPolyline(GridPolyline* polyline, const std::vector<engine::Vector2Int>& tiles);
    // Every line of the group in the tiles the radius reaches, one tile more on every side; each once.
    std::vector<GridPolyline*> queryPolylines(engine::Vector3 scenePosition, float radius, PolylineGroup group);
    PolylineHit nearestPolylinePoint(engine::Vector3 scenePosition, float radius, PolylineGroup group);

    void awake() override { claimInstance(); }
    void onDestroy() override { releaseInstance(); }

private:
    std::map<engine::Vector2Int, std::vector<GridPolyline*>, CellOrder> tiles_;
};

// A road line that registers in the polyline grid so tools find the nearest point on it.
class GridPolyline : public engine::Cloneable<GridPolyline, RoadLine> {
public:
    const char* typeName() const override { return "GridPolyline"; }

    PolylineGroup group = PolylineGroup::Default;
    std::vector<engine::Vector2Int> registeredTiles;

    void rebuild() override;
    void onDestroy() override;

    // Nearest point closer than maxDistance to a scene point: across a segment the horizontal
    // distance, beyond its ends the 3D distance to the nearer end. Zero-length and vertical segments
    // are measured to their end points, never divided by their length.
    PolylineHit nearestPoint(engine::Vector3 scenePosition, float maxDistance);
};
