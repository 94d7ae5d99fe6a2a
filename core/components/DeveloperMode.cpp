/*
 * Looks the host up on every call, so nothing is cached.
 */
#include "core/components/DeveloperMode.h"

#include "core/components/AppHost.h"
#include "core/runtime/HostRegistry.h"

bool DeveloperMode::isOn() {
    AppHost* app = HostRegistry::find<AppHost>();
    return !app || app->developerMode();
}
