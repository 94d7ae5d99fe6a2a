#pragma once
#include <map>
#include <vector>

#include "engine/math/Vector2Int.h"
#include "roads/GridPolyline.h"
#include "roads/RoadNodeRef.h"
#include "world/sections/WorldSection.h"

// A connection point of an object that snaps to the nearest facing connector of another object
// (within 5 m, turned more than 135 degrees from it). Connectors register in a grid of 10 m cells
// shared by the whole program. Frame thread.
class SnapConnector : public engine::Cloneable<SnapConnector, MeshCombineSource> {
public:
    const char* typeName() const override { return "SnapConnector"; }

    static constexpr float cellSize = 10.0f;
    static constexpr float searchRadius = 5.0f;
    static constexpr float facingAbove = 135.0f;

    bool invert = true;

    engine::GameObject* snapObject(engine::GameObject* moved, engine::Matrix4x4& own, engine::Matrix4x4& target) override;
    static engine::Vector2Int cellOf(engine::Vector3 scenePosition);
    static std::size_t registeredCount();

    void start() override;
    void update() override;
    void onDestroy() override;

private:
    engine::Matrix4x4 pose(bool negateForward) const;
    engine::Vector2Int cell_;
    bool registered_ = false;
};

// A point of an object that snaps onto the nearest road line of its group (from the second segment
// on) within `snapDistance`, found through the polyline grid.
class SnapPlacer : public engine::Cloneable<SnapPlacer, MeshCombineSource> {
public:
    const char* typeName() const override { return "SnapPlacer"; }

    static constexpr float snapDistance = 8.0f;
    PolylineGroup group = PolylineGroup::Border;

    engine::GameObject* snapObject(engine::GameObject* moved, engine::Matrix4x4& own, engine::Matrix4x4& target) override;
};
