/*
 * Registers a light with the RenderSystem on enable and unregisters it on disable, if that system
 * exists.
 */
#include "engine/render/Light.h"

#include "engine/core/Runtime.h"
#include "engine/render/RenderSystem.h"

namespace engine {

void Light::onEnable() { Runtime::current().system<RenderSystem>().registerLight(this); }

void Light::onDisable() {
    if (auto* rs = Runtime::current().findSystem<RenderSystem>()) rs->unregisterLight(this);
}

}  // namespace engine
