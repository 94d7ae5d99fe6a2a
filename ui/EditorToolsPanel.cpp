/*
 * Switches between the inspector and the terrain panel and keeps the tool indicators in step with
 * the editor selection. Both show methods go through hidePanels first, which is what keeps at most
 * one panel open. The selection owns the gizmo mode and the snapping switch; this panel only
 * remembers what it last drew, so that update can notice changes made elsewhere.
 */
#include "ui/EditorToolsPanel.h"

#include "editor/EditorSelection.h"
#include "engine/core/GameObject.h"
#include "ui/ObjectInspectorPanel.h"
#include "world/terrain/TerrainEditorPanel.h"

void EditorToolsPanel::hidePanels() {
    if (objectUI) objectUI->gameObject()->setActive(false);
    if (terrainUI) terrainUI->gameObject()->setActive(false);
}

void EditorToolsPanel::showTerrainPanel() {
    hidePanels();
    // The inspector is already hidden here, even when there is no terrain panel to show.
    if (!terrainUI) return;
    terrainUI->gameObject()->setActive(true);
    terrainUI->open();
}

void EditorToolsPanel::showObjectPanel(WorldSection* element) {
    hidePanels();
    if (!objectUI) return;
    objectUI->gameObject()->setActive(true);
    objectUI->bind(element);
}

bool EditorToolsPanel::objectPanelShown() const { return objectUI && objectUI->gameObject()->activeSelf(); }
bool EditorToolsPanel::terrainPanelShown() const { return terrainUI && terrainUI->gameObject()->activeSelf(); }

// Without a selection it draws mode 0 with snapping off. The drawn state is stored last, for
// update to compare against.
void EditorToolsPanel::refreshTools() {
    EditorSelection* s = EditorSelection::instance;
    const int mode = s ? s->getGizmoMode() : 0;
    if (auto* g = posButton.get()) g->setActive(mode == 0);
    if (auto* g = rotButton.get()) g->setActive(mode == 1);
    if (auto* g = scaleButton.get()) g->setActive(mode == 2);
    if (auto* g = snapCheck.get()) g->setActive(s && s->isSnapping());
    shownGizmo_ = mode;
    shownSnap_ = s && s->isSnapping();
}

void EditorToolsPanel::setGizmoMode(int mode) {
    if (EditorSelection* s = EditorSelection::instance) s->setGizmoMode(mode);
    refreshTools();
}

void EditorToolsPanel::toggleSnapping() {
    if (EditorSelection* s = EditorSelection::instance) s->setSnapping(!s->isSnapping());
    refreshTools();
}

void EditorToolsPanel::update() {
    EditorSelection* s = EditorSelection::instance;
    // Redraws only on a difference; setGizmoMode and toggleSnapping have refreshed already, so
    // their changes cause no second redraw.
    if (s && (s->getGizmoMode() != shownGizmo_ || s->isSnapping() != shownSnap_)) refreshTools();
}

void EditorToolsPanel::start() {
    hidePanels();
    refreshTools();
}

// Mode 2 goes back to 0, and any other mode goes to 2 and opens the terrain panel.
void EditorModeToggleButton::press() {
    EditorSelection* s = EditorSelection::instance;
    if (!s) return;
    if (s->getEditMode() == 2) {
        s->setEditMode(0);
        return;
    }
    s->setEditMode(2);
    if (EditorToolsPanel* p = EditorToolsPanel::instance) p->showTerrainPanel();
}
