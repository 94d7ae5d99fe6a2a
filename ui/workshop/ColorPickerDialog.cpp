/*
 * Keeps one pending callback from open() until select() calls it with the picked colour or
 * cancel() drops it; both then hide the view.
 */
#include "ui/workshop/ColorPickerDialog.h"

#include "engine/core/GameObject.h"
#include "ui/workshop/WorkshopUi.h"
#include "ui/workshop/ColorPicker.h"

using namespace engine;

void ColorPickerDialog::open(Color start, std::function<void(Vector3)> callback) {
    onSelect = std::move(callback);
    if (view) view->setActive(true);
    if (colorUI) colorUI->setColor(start);
}

// Also false while a parent of the view is inactive.
bool ColorPickerDialog::isOpen() const { return view && view->activeInHierarchy(); }

void ColorPickerDialog::select() {
    // Taken out first: the callback may open the dialog again.
    auto callback = std::move(onSelect);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    onSelect = nullptr;
    if (callback && colorUI) callback(colorUI->getHsv());
    if (view) view->setActive(false);
}

void ColorPickerDialog::cancel() {
    onSelect = nullptr;
    if (view) view->setActive(false);
}

void ColorPickerDialog::awake() {
    claimInstance();
    workshopui::bindClick(selectButton.get(), this, &ColorPickerDialog::select);
    workshopui::bindClick(cancelButton.get(), this, &ColorPickerDialog::cancel);
}
