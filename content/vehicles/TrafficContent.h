#pragma once

namespace engine {
class GameObject;
}

// The built-in AI traffic: the traffic car body ("AI/TrafficCar", a cheap SimpleWheelVehicle) and
// the traffic point rules ("AI/PointStop" and the others) that road-graph points name.
namespace TrafficContent {

inline constexpr const char* trafficCar = "AI/TrafficCar";
void registerContent();
engine::GameObject* buildTrafficCar();

}  // namespace TrafficContent
