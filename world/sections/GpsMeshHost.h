#pragma once
#include "core/runtime/SafeTransform.h"
#include "engine/math/Vector2Int.h"
#include "world/objects/GPSTextInfo.h"
#include "world/objects/SafeMesh.h"

// What the baked GPS data of world sections asks of the GPS map: the block of a cell takes a mesh or
// a text label at a map pose. The GPS installs its map blocks as this host when it exists; the null
// host has no GPS map. Called on the map block worker.
class GpsMeshHost {
public:
    virtual ~GpsMeshHost() = default;
    virtual void addMesh(engine::Vector2Int cell, const SafeMesh& mesh, const SafeTransform& pose) = 0;
    virtual void addTextLabel(engine::Vector2Int cell, const GPSTextInfo& label, const SafeTransform& pose) = 0;

    struct Null;
};

struct GpsMeshHost::Null : GpsMeshHost {
    void addMesh(engine::Vector2Int, const SafeMesh&, const SafeTransform&) override {}
    void addTextLabel(engine::Vector2Int, const GPSTextInfo&, const SafeTransform&) override {}
};
