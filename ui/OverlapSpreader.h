#pragma once
#include <vector>

#include "engine/math/Rect.h"
#include "engine/math/Vector2.h"

// Keeps buttons that follow things on screen (places on the map, points on a vehicle) from lying
// over each other: each asks in turn where it may go, and one that would cover a button placed
// before it in the same frame steps up above it (or down below it, where the room above ends). The same order every frame keeps them still.
//   Vector2 at = spreader.place(wanted, size);   // centre and size, in the buttons' common units
class OverlapSpreader {
public:
    // Where a button of `size` centred at `centre` goes this frame: above the buttons in its way, or
    // below them when above would take it past `high` (its top) and below stays over `low`.
    engine::Vector2 place(engine::Vector2 centre, engine::Vector2 size, float low = -1e30f, float high = 1e30f);

    float gap = 4.0f;

    // One column of equal buttons laid out at once (callouts beside a vehicle): each keeps as close
    // to its wanted height as the others let it, in the order of those heights (so leaders to the
    // anchors do not cross), no two closer than `step` centre to centre, all inside `low` .. `high`
    // (centres) when they fit there. Gives the centres in the order the heights were given.
    // `capacity` says how many fit.
    static std::vector<float> column(const std::vector<float>& wanted, float step, float low, float high);
    static int capacity(float step, float low, float high) { return high < low ? 0 : int((high - low) / step) + 1; }

private:
    engine::Vector2 clearAlong(engine::Vector2 centre, engine::Vector2 size, float direction) const;
    const void* runtime_ = nullptr;
    int frame_ = -1;
    std::vector<engine::Rect> placed_;
};
