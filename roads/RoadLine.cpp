#include "roads/RoadLine.h"

RoadLine::RoadLine() : geometry_(std::make_shared<Geometry>()) {}

// A copy carries the settings and the same geometry values in a list of its own.
RoadLine::RoadLine(const RoadLine& o)
    : engine::Cloneable<RoadLine, UniqueIdComponent>(o), size(o.size), invert(o.invert), geometry_(std::make_shared<Geometry>()) {
    auto held = o.lock();
    geometry_->vs = o.geometry_->vs;
    geometry_->fws = o.geometry_->fws;
    geometry_->rs = o.geometry_->rs;
    geometry_->bounds = o.geometry_->bounds;
}

std::unique_lock<std::mutex> RoadLine::lock() const {
    // Take the current list's lock; a swap that ran meanwhile makes us take the new one.
    for (;;) {
        std::shared_ptr<Geometry> g;
        {
            std::lock_guard<std::mutex> guard(swapLock_);
            g = geometry_;
        }
        std::unique_lock<std::mutex> held(g->lock);
        std::lock_guard<std::mutex> guard(swapLock_);
        if (g == geometry_) return held;
    }
}

void RoadLine::setGeometry(std::vector<engine::Vector3> points, std::vector<engine::Vector3> sides,
                           std::vector<engine::Vector3> forwards, engine::Bounds box) {
    auto next = std::make_shared<Geometry>();
    next->vs = std::move(points);
    next->rs = std::move(sides);
    next->fws = std::move(forwards);
    next->bounds = box;
    std::unique_lock<std::mutex> held = lock();
    std::lock_guard<std::mutex> guard(swapLock_);
    // The old list stays alive (and locked) until this returns, so its readers finish first.
    std::shared_ptr<Geometry> old = geometry_;
    geometry_ = std::move(next);
    held.unlock();
}

engine::Bounds RoadLine::bounds() const {
    auto held = lock();
    return geometry_->bounds;
}
