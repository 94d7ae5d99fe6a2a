/*
 * Reaches the registry of the running engine: find() returns null when there is no current
 * runtime, while get() goes straight to the current one.
 */
#include "engine/services/ServiceRegistry.h"

#include "engine/core/Runtime.h"

namespace engine {

ServiceRegistry* ServiceRegistry::find() {
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<ServiceRegistry>() : nullptr;
}

ServiceRegistry& ServiceRegistry::get() { return Runtime::current().system<ServiceRegistry>(); }

}  // namespace engine
