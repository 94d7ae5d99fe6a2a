/*
 * Reaches the game services through the registry: instance resolves its gameServices slot with
 * LocalGameServices as the type, and setInstance stores another implementation there.
 */
#include "engine/services/GameServices.h"

#include "engine/core/Runtime.h"
#include "engine/services/LocalGameServices.h"
#include "engine/services/ServiceRegistry.h"

namespace engine {

GameServices& GameServices::instance() {
    return ServiceRegistry::resolve<LocalGameServices>(&ServiceRegistry::gameServices);
}

void GameServices::setInstance(std::shared_ptr<GameServices> service) {
    ServiceRegistry::get().gameServices = std::move(service);
}

}  // namespace engine
