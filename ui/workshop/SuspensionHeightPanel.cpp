/*
 * Joins the slider to a HeightMod: load copies the mod's range and height to the slider, and a
 * drag goes through update to the mod, which is applied at once.
 */
#include "ui/workshop/SuspensionHeightPanel.h"

#include "engine/ui/Slider.h"
#include "ui/workshop/WorkshopUi.h"
#include "vehicles/workshop/HeightMod.h"

using namespace engine;

HeightMod* SuspensionHeightPanel::heightMod() const { return dynamic_cast<HeightMod*>(mod.get()); }

void SuspensionHeightPanel::bind(VehicleMod* m) {
    ModRevertButton::bind(m);
    load();
}

void SuspensionHeightPanel::load() {
    HeightMod* h = heightMod();
    Slider* slider = heightSlider.get();
    if (!h || !slider) return;
    slider->setMinValue(h->heightRange.x);
    slider->setMaxValue(h->heightRange.y);
    // Set after the range, so the value meets this mod's limits and not the previous ones, and
    // without notifying, or loading would run update and apply the mod again.
    slider->setValueWithoutNotify(h->height);
}

void SuspensionHeightPanel::update(float value) {
    HeightMod* h = heightMod();
    if (!h) return;
    h->height = value;
    h->apply();
}

void SuspensionHeightPanel::awake() {
    workshopui::bindClick(revertButton.get(), static_cast<ModRevertButton*>(this), &ModRevertButton::revert);
    if (Slider* slider = heightSlider.get()) {
        Ref<SuspensionHeightPanel> self(this);
        slider->onValueChanged.addListener([self](float v) {
            if (SuspensionHeightPanel* p = self.get()) p->update(v);
        });
    }
}
