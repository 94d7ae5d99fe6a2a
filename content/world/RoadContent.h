#pragma once

// The built-in road kit and its measures: the two-lane road ("Road"), the four-way crossing
// ("RoadCrossing"), the free node that curves a chain ("RoadNode") and the road end ("RoadEnd").
namespace RoadContent {
constexpr const char* roadUid = "Road";
constexpr const char* crossingUid = "RoadCrossing";
constexpr const char* nodeUid = "RoadNode";
constexpr const char* endUid = "RoadEnd";
// Metres: the carriageway's half width, each lane's offset from the centre line, the surface above
// the ground, the template piece's length, the lane lines' step and the crossing's half size.
constexpr float halfWidth = 4.0f;
constexpr float laneOffset = 2.0f;
constexpr float surfaceHeight = 0.15f;
constexpr float pieceLength = 10.0f;
constexpr float laneStep = 4.0f;
constexpr float crossingHalf = 8.0f;
// How much wider than the carriageway (each side) a road is drawn on the GPS map.
constexpr float gpsMargin = 2.0f;

void registerRoads();
}  // namespace RoadContent
