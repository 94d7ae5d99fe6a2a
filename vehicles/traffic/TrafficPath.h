#pragma once
#include <vector>

#include "engine/math/Vector3.h"

namespace TrafficPath {

// Ramer-Douglas-Peucker: the points that keep the polyline within `tolerance` metres of the original.
std::vector<engine::Vector3> simplify(const std::vector<engine::Vector3>& points, float tolerance);

}  // namespace TrafficPath
