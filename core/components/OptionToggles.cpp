/*
 * Reads the stored index once at start and switches on the toggle at that place among the child
 * toggles.
 */
#include "core/components/OptionToggles.h"

#include "core/persistence/GameSettings.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/ui/Toggle.h"

void OptionToggles::start() {
    int index = GameSettings::instance ? GameSettings::instance->getInt(option, 0) : 0;
    std::vector<engine::Toggle*> toggles = gameObject()->getComponentsInChildren<engine::Toggle>(true);
    // With three toggles, 0 to 2 pass; otherwise all toggles keep their state.
    if (index < 0 || index >= int(toggles.size())) {
        engine::Log::warning("Option ", option, " = ", index, " has no toggle among ", toggles.size());
        return;
    }
    toggles[size_t(index)]->setIsOn(true);
}
