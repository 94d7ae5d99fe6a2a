/*
 * Passes the colour its image has at the moment of the press to the mod menu, if both exist.
 */
#include "ui/workshop/ColorSwatchButton.h"

#include "engine/ui/Image.h"
#include "ui/workshop/ModMenu.h"
#include "ui/workshop/WorkshopUi.h"

void ColorSwatchButton::select() {
    if (ModMenu::instance && image) ModMenu::instance->pickColor(image->color());
}

void ColorSwatchButton::awake() { workshopui::bindClick(button.get(), this, &ColorSwatchButton::select); }
