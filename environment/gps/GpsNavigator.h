#pragma once
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "career/PlaceRef.h"
#include "core/runtime/SafeTransform.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/core/SingleInstance.h"
#include "engine/math/Vector3.h"
#include "engine/threading/WorkerThread.h"
#include "environment/gps/MapMarkerIcon.h"

namespace engine {
class LineRenderer;
class Material;
class Transform;
}  // namespace engine
class GpsMapBlocks;

// The player's GPS: follows the target place (the active contract's, or one the player chose),
// searches a route on the GPS graph from the vehicle to it on its own worker every three seconds,
// draws the route as a line and keeps the three map markers (player on foot, parked vehicle, driven
// vehicle's arrow) where what they stand for is. It owns the GPS map blocks and the map bounds.
//
// Frames: the route (origin, waypoints, points, the line) is kept in the navigator's local frame;
// the worker converts through a copy of the navigator's pose taken each frame, so it touches no
// scene object. In the editor the navigator does nothing.
class GpsNavigator : public engine::Cloneable<GpsNavigator>, public engine::SingleInstance<GpsNavigator> {
public:
    static constexpr const char* targetIdKey = "GPS_Target_ID";
    static constexpr const char* targetChildKey = "GPS_Target_Child";

    GpsNavigator();
    GpsNavigator(const GpsNavigator& other);
    ~GpsNavigator() override;
    const char* typeName() const override { return "GpsNavigator"; }

    std::shared_ptr<engine::Material> material;
    engine::Ref<engine::LineRenderer> lines;
    float blockStep = 250.0f;
    engine::Ref<MapMarkerIcon> importantPointBase;
    // Search radius around the start and end points (also the route preview's).
    float roadDistanceThreshold = 25.0f;
    // Seconds between two searches.
    float routeInterval = 3.0f;

    static GpsNavigator* getInstanceOrFind();

    // The target's GPS positions (scene); an empty list clears the waypoints. Ignored while there is
    // no route origin.
    void setRouteWaypoints(const std::vector<engine::Vector3>& scenePoints);
    void clearRouteWaypoints();
    // The driven vehicle, else the parked one; null when neither.
    engine::Transform* getRouteOrigin() const;
    // The driven vehicle, else the player on foot.
    engine::Transform* getFollowTarget() const;
    PlaceRef getTargetPlace() const;
    // A copy of the last published route (navigator frame).
    std::vector<engine::Vector3> getRoutePoints() const;
    // The place the player chose on the map, kept in the profile.
    void setUserTarget(const PlaceRef& place);
    PlaceRef getUserTarget() const;
    void clearUserTarget();

    // The GPS map blocks and map bounds.
    const std::shared_ptr<GpsMapBlocks>& blocks() const { return blocks_; }

    MapMarkerIcon* marker(MarkerKind kind) const;
    // Searches finished since the navigator started (tests, diagnostics).
    int searches() const { return searches_.load(); }
    // Frame thread: the posted line update.
    void applyRouteLine(const std::vector<engine::Vector3>& points);

    void awake() override;
    void start() override;
    void onEnable() override { routingEnabled_ = true; }
    void onDisable() override { routingEnabled_ = false; }
    void update() override;
    void onDestroy() override;

private:
    void routeLoop(engine::WorkerThread::Context& context);
    void routeCycle(std::vector<engine::Vector3>& route);
    void updateMarkers();
    // Hands the place's GPS positions to setRouteWaypoints (none for an empty place or one that does
    // not resolve).
    void applyTarget(const PlaceRef& place);
    bool editorMode() const;

    mutable std::mutex lock_;
    SafeTransform navigatorFrame_;
    std::optional<engine::Vector3> routeOrigin_;
    std::vector<engine::Vector3> routeWaypoints_;

    mutable std::mutex routeLock_;
    std::vector<engine::Vector3> routePoints_;

    PlaceRef currentTarget_;
    std::string activeContract_;
    bool contractSeen_ = false;
    bool hasTarget_ = false;
    std::map<MarkerKind, engine::Ref<MapMarkerIcon>> markers_;
    std::shared_ptr<GpsMapBlocks> blocks_;
    std::unique_ptr<engine::WorkerThread> worker_;
    std::atomic<bool> routingEnabled_{false};
    std::atomic<bool> destroyed_{false};
    std::atomic<int> searches_{0};
};
