/*
 * A click, bound on awake, opens the panel for whichever section is set at that moment, if the
 * menu exists.
 */
#include "ui/workshop/WorkshopSectionButton.h"

#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"

void WorkshopSectionButton::press() {
    if (ModMenu::instance) ModMenu::instance->openModPanel(section_);
}

void WorkshopSectionButton::awake() { workshopui::bindClick(button.get(), this, &WorkshopSectionButton::press); }
