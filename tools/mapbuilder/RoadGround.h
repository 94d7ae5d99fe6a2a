#pragma once
#include <vector>

#include "engine/render/Arrays.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"

// The ground under the built-in map's roads. The generated hills are far too steep for a loaded truck
// where a road climbs onto a flat, so each chain of roads gets a height profile of its own, eased to
// a gentle grade (cut through the rises, filled over the dips), and the terrain is pulled to it: level
// across the carriageway and its verges, then sloping back to the hills beside it.
namespace RoadGround {

// Metres: the band either side of a road's centre line that is levelled to the road, and the side
// slope (rise over run) of the cuttings and embankments beyond it.
constexpr float levelledHalfWidth = 8.0f;
constexpr float sideSlope = 0.5f;
// The steepest grade a road keeps, and the length over which its changes of grade are rounded.
constexpr float maxGrade = 0.025f;
constexpr float roundOver = 40.0f;

// Levels the heights (y) of a chain's points (map metres, in road order) to at most `grade`, its two
// end points kept where they are, and rounds the changes of grade over `rounding` metres. Returns
// the steepest grade left (above `grade` only where the ends are too far apart in height for it).
float level(std::vector<engine::Vector3>& points, float grade = maxGrade, float rounding = roundOver);

// Pulls a height grid (metres; sample (r, c) at origin + (c, r) * spacing) to the chains' profiles:
// to the profile inside `halfWidth` of a centre line, easing back to the ground over the distance
// that the height difference takes at `slope`.
void settle(engine::Array2D<float>& heights, engine::Vector2 origin, engine::Vector2 spacing,
            const std::vector<std::vector<engine::Vector3>>& chains, float halfWidth = levelledHalfWidth,
            float slope = sideSlope);

}  // namespace RoadGround
