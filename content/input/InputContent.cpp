/*
 * Registers the builders of the controls menu and the touch controls at start-up, each only if its
 * path is still free, so that an earlier registration stays in force.
 */
#include "content/input/InputContent.h"

#include "content/ContentRegistration.h"
#include "core/input/OnScreenControls.h"
#include "engine/resources/Resources.h"

void registerInputContent() {
    using engine::Resources;
    if (!Resources::isRegistered("Menus/ControlsMenu")) Resources::registerTemplate("Menus/ControlsMenu", buildControlsMenuTemplate);
    if (!Resources::isRegistered(OnScreenControls::templatePath))
        Resources::registerTemplate(OnScreenControls::templatePath, buildOnScreenControlsTemplate);
}

static const ContentRegistration inputContent(registerInputContent);
