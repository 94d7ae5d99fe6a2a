#pragma once
#include <string>

// A place in the world: the placed object that holds it and the station inside that object.
// Compared by value; empty strings mean none, and a reference with both empty names no place.
struct PlaceRef {
    // Id of the placed world object.
    std::string objectId;
    // Uid of the station component inside that object; empty for a depot's own place.
    std::string childId;

    bool isEmpty() const { return objectId.empty() && childId.empty(); }
    bool operator==(const PlaceRef&) const = default;
};
