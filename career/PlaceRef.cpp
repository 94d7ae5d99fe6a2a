/*
 * Resolves a stored place in steps, from id to placed object to map point to GPS positions, and
 * both the GPS route and the distance estimate build on that chain. A null at one step passes on
 * to the next, so callers test only the last result. Only objectId is looked up; childId plays no
 * part here.
 */
#include "career/PlaceRef.h"

#include "career/CareerHost.h"
#include "career/GpsTargetHost.h"
#include "career/MapPoint.h"
#include "core/runtime/HostRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

engine::GameObject* PlaceRef::resolveObject() const {
    if (objectId.empty()) return nullptr;
    return host<CareerHost>().findPlacedObject(objectId);
}

MapPoint* PlaceRef::resolvePoint() const {
    engine::GameObject* o = resolveObject();
    return o ? o->getComponentInChildren<MapPoint>(true) : nullptr;
}

void PlaceRef::setGpsTarget() const {
    MapPoint* point = resolvePoint();
    if (!point) {
        host<GpsTargetHost>().setRouteWaypoints(std::nullopt);
        return;
    }
    host<GpsTargetHost>().setRouteWaypoints(point->gpsTransforms());
}

float PlaceRef::estimateDistance(const PlaceRef& a, const PlaceRef& b) {
    MapPoint* pa = a.resolvePoint();
    MapPoint* pb = b.resolvePoint();
    auto ca = pa ? pa->gpsCentre() : std::nullopt;
    auto cb = pb ? pb->gpsCentre() : std::nullopt;
    if (!ca || !cb) {
        engine::Log::warning("No map point to measure from ", a.objectId, " to ", b.objectId);
        return 0.0f;
    }
    // Two centres 2000 m apart give 2000 / 1000 * 15 = 30.
    return (*ca - *cb).magnitude() / 1000.0f * 15.0f;
}

void PlaceRef::estimateDistance(const PlaceRef& a, const PlaceRef& b, const std::function<void(float)>& callback) {
    float d = estimateDistance(a, b);
    if (callback) callback(d);
}
