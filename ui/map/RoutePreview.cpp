/*
 * Draws two kinds of line over the map: the live GPS route, and a searched preview made of legs
 * and numbered stops. A preview request clears the old objects, sets busy_ and searches the graph
 * on a worker thread. The result returns through the main-thread dispatcher to applyLegs, which
 * builds lines and markers, frames them with the map camera and ends the busy state. While the map
 * is open, update fits widths and texture to the zoom and refills the GPS line whenever showRoute_
 * allows it.
 */
#include "ui/map/RoutePreview.h"

#include <cmath>

#include "core/runtime/MainThreadDispatcher.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/math/Bounds.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/Material.h"
#include "engine/render/TextMesh.h"
#include "engine/threading/ThreadPool.h"
#include "environment/gps/GpsNavigator.h"
#include "environment/gps/MapCamera.h"
#include "roads/NavGraph.h"
#include "ui/ToastMessage.h"
#include "ui/map/MapScreen.h"

using engine::Vector3;

void RoutePreview::awake() { instance = this; }

void RoutePreview::onDestroy() {
    // A newer instance that has already taken the pointer keeps it.
    if (instance == this) instance = nullptr;
}

void RoutePreview::start() {
    for (engine::LineRenderer* l : {previewLinesBase.get(), routeLines.get()}) {
        if (!l) continue;
        // Points are stored in this object's local space, so the lines must not read them as world
        // positions. Copies of the template inherit the setting.
        l->useWorldSpace = false;
        l->setEnabled(false);
    }
}

void RoutePreview::showContractRoute(const std::vector<engine::Transform*>& sources,
                                     const std::vector<engine::Transform*>& destinations) {
    // Null transforms are dropped. Each list becomes one stop, so two lists give a single leg.
    auto positions = [](const std::vector<engine::Transform*>& ts) {
        std::vector<Vector3> out;
        for (engine::Transform* t : ts)
            if (t) out.push_back(t->position());
        return out;
    };
    showRoutePreview({positions(sources), positions(destinations)});
}

void RoutePreview::destroyPreview() {
    for (auto& l : previewLines_)
        if (l) engine::destroy(l->gameObject());
    for (auto& s : stops_)
        if (s) engine::destroy(s->gameObject());
    // Emptying stops_ also restarts the marker numbers, which are derived from its size.
    previewLines_.clear();
    stops_.clear();
}

void RoutePreview::clearPreview() {
    destroyPreview();
    showRoute_ = true;
}

void RoutePreview::showRoutePreview(const std::vector<std::vector<Vector3>>& stops) {
    if (busy_) return;  // one search at a time
    if (TimedNotice* n = TimedNotice::instance) n->showFor(true, 15.0f);
    busy_ = true;
    destroyPreview();
    NavGraph* graph = NavGraph::graphOfKind(NavGraphKind::GPS);
    if (!graph) {
        engine::Log::warning("Route preview: no GPS graph");
        return;  // stays busy: the notice hides itself
    }
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    // Without a navigator the search radius falls back to 25.
    const float radius = gps ? gps->roadDistanceThreshold : 25.0f;
    // The worker carries a copy of this number, so it never reads the component's members.
    const unsigned request = ++request_;
    // Plain data only on the worker; the apply step finds the preview again on the frame thread.
    engine::ThreadPool::shared().post([graph, stops, radius, request] {
        std::vector<std::vector<Vector3>> legs;
        // Three stops give the legs 0-1 and 1-2; none or one gives no leg. Writing i + 1 on the
        // left avoids the unsigned wrap of size() - 1 on an empty list.
        for (size_t i = 0; i + 1 < stops.size(); ++i) legs.push_back(graph->findPathPoints(stops[i], stops[i + 1], radius, true));
        MainThreadDispatcher::postAction([legs = std::move(legs), request] {
                RoutePreview* p = RoutePreview::instance;
                // The component may have been destroyed during the search; then the result is
                // dropped.
                if (!p || p->request_ != request) return;
                p->applyLegs(legs);
            }, true, 100);
    });
}

void RoutePreview::applyLegs(const std::vector<std::vector<Vector3>>& legs) {
    destroyPreview();
    size_t points = 0;
    for (const auto& leg : legs) points += leg.size();
    engine::Log::info("Route preview: ", legs.size(), " legs, ", points, " points");
    engine::Bounds box;
    bool boxStarted = false;
    for (size_t i = 0; i < legs.size(); ++i) {
        const std::vector<Vector3>& leg = legs[i];
        std::vector<Vector3> local;
        local.reserve(leg.size());
        for (const Vector3& p : leg) {
            // The box starts at the first point, because growing a default box could pull in a
            // place that is not on the route.
            if (!boxStarted) box = engine::Bounds(p, Vector3::zero());
            else box.encapsulate(p);
            boxStarted = true;
            local.push_back(transform()->inverseTransformPoint(p));
        }
        auto marker = [&](const Vector3& at, bool last) {
            if (!basePoint) return;
            engine::GameObject* g = engine::instantiate(basePoint->gameObject(), transform());
            g->transform()->setPosition(at);
            g->setActive(true);
            if (auto* item = g->getComponent<RouteStopItem>()) {
                // The size is read before the marker is added, so the first stop is number 1.
                item->setStop(static_cast<int>(stops_.size()) + 1, last);
                stops_.emplace_back(item);
            }
        };
        // Each leg marks its start and only the last also its end: A-B and B-C give 1 at A, 2 at B
        // and 3 at C, with B marked once.
        if (!leg.empty()) marker(leg.front(), false);
        if (i + 1 == legs.size() && !leg.empty()) marker(leg.back(), true);
        if (!previewLinesBase) continue;
        engine::GameObject* g = engine::instantiate(previewLinesBase->gameObject(), transform());
        g->setActive(true);
        auto* line = g->getComponent<engine::LineRenderer>();
        if (!line) continue;
        line->textureMode = engine::LineTextureMode::Tile;
        // Materials repeat in turn: with three, leg 3 uses the first again. They are shared, so
        // the scrolling in update reaches these lines.
        if (!previewMaterials.empty()) line->setSharedMaterial(previewMaterials[i % previewMaterials.size()]);
        line->setPositions(local);
        line->setEnabled(true);
        previewLines_.emplace_back(line);
    }
    // Framing needs an extent along both x and z; a single point leaves the camera where it is.
    if (MapCamera* cam = MapCamera::instance)
        if (boxStarted && box.size().x > 0.0f && box.size().z > 0.0f) cam->moveTo(box.center, cam->zoomForBounds(box) + 0.1f);
    // The GPS line now stays hidden until clearPreview.
    showRoute_ = false;
    if (TimedNotice* n = TimedNotice::instance) n->showFor(false, 15.0f);
    busy_ = false;
}

void RoutePreview::update() {
    MapScreen* screen = MapScreen::instance;
    if (!screen || !screen->isOpen()) {
        if (routeLines && routeLines->enabled()) routeLines->setEnabled(false);
        return;
    }
    MapCamera* cam = MapCamera::instance;
    // At the fallback size of 250 and a lineSize of 0.01 the width is 2.5.
    const float w = (cam ? cam->getOrthographicSize() : 250.0f) * lineSize;
    for (auto& m : previewMaterials) {
        if (!m) continue;
        engine::Vector2 o = m->mainTextureOffset();
        // Unscaled time keeps the pattern moving while game time stands still.
        o.x -= 2.0f * engine::Time::unscaledDeltaTime();
        // Wrapping at a whole number keeps the offset small without a visible jump in a repeating
        // texture.
        o.x = std::fmod(o.x, 1000.0f);
        m->setMainTextureOffset(o);
        if (w > 0.0f) m->setMainTextureScale({1.0f / w, 1.0f});
    }
    for (auto& l : previewLines_)
        if (l) l->widthMultiplier = w;
    engine::LineRenderer* route = routeLines.get();
    if (!route) return;
    if (!showRoute_) {
        if (route->enabled()) route->setEnabled(false);
        return;
    }
    GpsNavigator* gps = GpsNavigator::getInstanceOrFind();
    std::vector<Vector3> points = gps ? gps->getRoutePoints() : std::vector<Vector3>{};
    // From the navigator's local space through world space into this one. Without a navigator the
    // list is empty, so gps is not dereferenced here.
    for (Vector3& p : points) p = transform()->inverseTransformPoint(gps->transform()->transformPoint(p));
    route->setPositions(points);
    route->widthMultiplier = w;
    route->setEnabled(points.size() >= 2);
}
