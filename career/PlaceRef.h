#pragma once
#include <functional>
#include <string>

namespace engine {
class GameObject;
}
class MapPoint;

// A place in the world: the placed object that holds it and the station inside that object.
// Compared by value; empty strings mean none, and a reference with both empty names no place.
struct PlaceRef {
    // Id of the placed world object.
    std::string objectId;
    // Uid of the station component inside that object; empty for a depot's own place.
    std::string childId;

    bool isEmpty() const { return objectId.empty() && childId.empty(); }
    bool operator==(const PlaceRef&) const = default;

    // The placed object (loaded on demand), or null.
    engine::GameObject* resolveObject() const;
    // The map point of that object, or null.
    MapPoint* resolvePoint() const;
    // Leads the GPS to the place's GPS positions, or to nothing when the place does not resolve.
    void setGpsTarget() const;

    // The distance estimate between two places: the straight line in kilometres between the centres
    // of their GPS positions, times 15. A place that does not resolve to a map point with GPS
    // positions gives 0 (logged). The callback runs before the call returns.
    static void estimateDistance(const PlaceRef& a, const PlaceRef& b, const std::function<void(float)>& callback);
    static float estimateDistance(const PlaceRef& a, const PlaceRef& b);
};
