#pragma once

namespace engine {
class GameObject;
}

// The built-in AI traffic: the traffic car body ("AI/TrafficCar", a cheap SimpleWheelVehicle), the
// driven car the spawner pools, a pedestrian, the traffic of a played map and the traffic point
// rules ("AI/PointStop" and the others) that road-graph points name.
namespace TrafficContent {

inline constexpr const char* trafficCar = "AI/TrafficCar";
// The traffic car with its driver, agent and obstacle boxes: what the spawner pools.
inline constexpr const char* aiCar = "AI/Car";
// A tractor unit with its driver that tows a box trailer ("AI/TruckTrailer") for good.
inline constexpr const char* aiTruck = "AI/Truck";
inline constexpr const char* aiTrailer = "AI/TruckTrailer";
inline constexpr const char* pedestrian = "AI/Pedestrian";
// The hub, the car spawner and the pedestrian spawner of a played map.
inline constexpr const char* traffic = "AI/Traffic";
// The placeable stop line ("Editor/Final/" and "Editor/Objects/" + this).
inline constexpr const char* roadStop = "RoadStop";
void registerContent();
engine::GameObject* buildRoadStop();
engine::GameObject* buildTrafficCar();
engine::GameObject* buildAiCar();
engine::GameObject* buildAiTrailer();
engine::GameObject* buildAiTruck();
engine::GameObject* buildPedestrian();
engine::GameObject* buildTraffic();

}  // namespace TrafficContent
