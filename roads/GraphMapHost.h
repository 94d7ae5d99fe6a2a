#pragma once
#include <vector>

#include "core/persistence/EditorPreObject.h"
#include "engine/math/Vector2Int.h"
#include "engine/math/Vector3D.h"
#include "roads/NavGraphKind.h"

// What the road graphs ask of the map store: the placed objects of an area (road pieces carry graph
// pieces of their own) and the reading of one object's piece of a graph. The composition root
// installs the map store's host; the null host has no map. Both calls are safe from the graph's
// worker threads.
class GraphMapHost {
public:
    virtual ~GraphMapHost() = default;
    virtual std::vector<RecordPtr> objectsInArea(engine::Vector3D min, engine::Vector3D max) = 0;
    // Asks for the record's graph piece of `kind`; the graph hears of it through markCellObjectLoaded.
    virtual void requestGraphLoad(NavGraphKind kind, const RecordPtr& record, engine::Vector2Int cell) = 0;

    struct Null;
};

struct GraphMapHost::Null : GraphMapHost {
    std::vector<RecordPtr> objectsInArea(engine::Vector3D, engine::Vector3D) override { return {}; }
    void requestGraphLoad(NavGraphKind, const RecordPtr&, engine::Vector2Int) override {}
};
