/*
 * Derives a light's phase from game time, so no running counter has to be kept in step. start asks
 * the traffic hub for lane points, which arrive through a callback into a list with its own lock;
 * each sliced update then works out the phase and writes it to those points and to the lamps.
 */
#include "environment/traffic/TrafficLight.h"

#include <cmath>

#include "engine/core/Transform.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "environment/sky/NightLightSwitch.h"
#include "roads/TrafficPointRef.h"
#include "vehicles/traffic/TrafficSimulation.h"

using namespace engine;

// Leaves out points_ and toldBadCycle_ so that a copy begins with its own empty list. Copying the
// shared pointer would make both lights write their phases to the same points.
TrafficLight::TrafficLight(const TrafficLight& other)
    : Cloneable<TrafficLight, SlicedUpdateClient>(other),
      point(other.point),
      goLight(other.goLight),
      waitLight(other.waitLight),
      stopLight(other.stopLight),
      goDuration(other.goDuration),
      waitDuration(other.waitDuration),
      stopDuration(other.stopDuration),
      baseTime(other.baseTime) {}

void TrafficLight::start() {
    {
        // Empties the list before the new request, so points from an earlier start are not driven
        // any more.
        std::lock_guard<std::mutex> guard(points_->lock);
        points_->points.clear();
    }
    TrafficSimulation* hub = TrafficSimulation::instance;
    if (!hub) return;
    const Vector3 at = point ? point->position() : transform()->position();
    std::weak_ptr<PointList> list = points_;
    hub->requestTrafficPoints(at, "PointSemaphore", [list](const TrafficPoints& placed) {
        if (auto l = list.lock()) l->append(placed);
    });
}

void TrafficLight::PointList::append(const std::vector<std::shared_ptr<TrafficPointRef>>& placed) {
    std::lock_guard<std::mutex> guard(lock);
    points.insert(points.end(), placed.begin(), placed.end());
}

void TrafficLight::receivePoints(const std::vector<std::shared_ptr<TrafficPointRef>>& placed) { points_->append(placed); }

// Returns a copy taken under the lock, so the caller can walk it while the hub appends.
std::vector<std::shared_ptr<TrafficPointRef>> TrafficLight::points() const {
    std::lock_guard<std::mutex> guard(points_->lock);
    return points_->points;
}

// With the default 10, 3 and 12 seconds the cycle is 25: time 36 gives phase 11, which is wait
// with 2 seconds left. Rounding down with floor keeps the phase positive before baseTime too, so
// time -1 gives 24, which is stop.
bool TrafficLight::phaseAt(double gameTime, Phase& out) const {
    const double cycle = double(goDuration) + double(waitDuration) + double(stopDuration);
    if (!(cycle > 0.0) || !std::isfinite(cycle)) return false;
    const double t = gameTime - double(baseTime);
    const double phase = t - std::floor(t / cycle) * cycle;
    if (phase < goDuration) out = {1, 0.0f};
    else if (phase < double(goDuration) + double(waitDuration)) out = {2, float(double(goDuration) + double(waitDuration) - phase)};
    else out = {0, 0.0f};
    return true;
}

void TrafficLight::applyAt(double gameTime) {
    Phase p;
    if (!phaseAt(gameTime, p)) {
        // A cycle of no length has no phase to show: the light keeps what it shows.
        if (!toldBadCycle_) Log::warning("Traffic light ", gameObject()->name(), " has no cycle (all its durations are 0)");
        toldBadCycle_ = true;
        return;
    }
    {
        std::lock_guard<std::mutex> guard(points_->lock);
        for (const auto& pt : points_->points) {
            if (!pt) continue;
            pt->signalState = p.state;
            // Written only during wait; in go and stop the point keeps its last value, so read it
            // together with signalState.
            if (p.state == 2) pt->signalTimeLeft = p.remaining;
        }
    }
    if (NightLightSwitch* s = stopLight.get()) s->setOn(p.state == 0);
    if (NightLightSwitch* s = waitLight.get()) s->setOn(p.state == 2);
    if (NightLightSwitch* s = goLight.get()) s->setOn(p.state == 1);
}

void TrafficLight::slicedUpdate() { applyAt(Time::timeAsDouble()); }

// The callback ignores the placed points, because nothing here changes their state afterwards.
void NamedTrafficPoint::start() {
    if (TrafficSimulation* hub = TrafficSimulation::instance)
        hub->requestTrafficPoints(transform()->position(), name, [](const TrafficPoints&) {});
}
