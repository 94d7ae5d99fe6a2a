#pragma once
#include <functional>

#include "engine/math/Vector2Int.h"
#include "core/persistence/EditorPreObject.h"

// What the map store asks of the GPS navigator and its map blocks, which come with the GPS: each slot
// stays empty until the navigator starts and fills it, and the store skips an empty slot. Frame
// thread for buildAllBlocks; markObjectLoaded is called from the map block worker.
struct GpsMapServices {
    // The "Building GPS" step: prepares the GPS map blocks of every record.
    std::function<void()> buildAllBlocks;
    // The block of the cell has what the record's prebuilt GPS data held (also after a failed read).
    std::function<void(engine::Vector2Int cell, const RecordPtr& record)> markObjectLoaded;

    static GpsMapServices& get();
    static void reset();
};
