/*
 * Drops a named traffic point on the road graph at the owner's position when its record loads;
 * with no road graph or no owner, load does nothing.
 */
#include "environment/traffic/RoadStopMarker.h"

#include "core/runtime/GameUtils.h"
#include "roads/NavGraph.h"
#include "world/objects/WorldObject.h"

void RoadStopMarker::load(const OptionProperties& /*data*/) {
    NavGraph* road = NavGraph::graphOfKind(NavGraphKind::Road);
    WorldObject* owner = o.get();
    if (!road || !owner) return;
    road->addTrafficPoint(owner->getSafeTransform().position, pointName);
}

void RoadStopMarker::stripForPlay() { GameUtils::destroySafe(engine::Ref<engine::Object>(this)); }
