/*
 * Hands out the ad service held in ServiceRegistry, with LocalAdService named as the type to use
 * when none was set.
 */
#include "engine/services/AdService.h"

#include "engine/core/Runtime.h"
#include "engine/services/LocalAdService.h"
#include "engine/services/ServiceRegistry.h"

namespace engine {

AdService& AdService::instance() {
    return ServiceRegistry::resolve<LocalAdService>(&ServiceRegistry::ads);
}

void AdService::setInstance(std::shared_ptr<AdService> service) { ServiceRegistry::get().ads = std::move(service); }

}  // namespace engine
