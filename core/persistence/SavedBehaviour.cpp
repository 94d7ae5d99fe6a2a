/*
 * Registers the component with the profile manager before loading its state and unregisters it on
 * destruction; with no manager both are skipped, though the load still runs.
 */
#include "core/persistence/SavedBehaviour.h"

#include "core/persistence/ProfileManager.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

void SavedBehaviour::start() {
    if (ProfileManager* m = ProfileManager::instance) m->registerObject(this);
    loadFromProfile();
}

void SavedBehaviour::onDestroy() {
    if (ProfileManager* m = ProfileManager::instance) m->unregisterObject(this);
}

void SavedBehaviour::saveToProfile() { engine::Log::info("Saving object: ", gameObject() ? gameObject()->name() : name()); }
