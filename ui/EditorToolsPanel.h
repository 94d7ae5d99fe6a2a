#pragma once
#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
class ObjectInspectorPanel;
class TerrainEditorPanel;
class WorldSection;

// The world editor's side panels: the inspector (one selected element) or the terrain panel (terrain
// editing), at most one at a time; the tool indicators show the gizmo mode and the snapping switch.
class EditorToolsPanel : public engine::Cloneable<EditorToolsPanel> {
    int shownGizmo_ = -1;
    bool shownSnap_ = false;


public:
    static inline EditorToolsPanel* instance = nullptr;
    const char* typeName() const override { return "EditorToolsPanel"; }

    engine::Ref<ObjectInspectorPanel> objectUI;
    engine::Ref<TerrainEditorPanel> terrainUI;
    engine::Ref<engine::GameObject> posButton, rotButton, scaleButton, snapCheck;

    void hidePanels();
    void showTerrainPanel();
    void showObjectPanel(WorldSection* element);
    void refreshTools();
    // The tool bar's buttons: the gizmo's handle set (also keys 1, 2, 3) and the snapping switch;
    // the indicators follow whatever changed them.
    void setGizmoMode(int mode);
    void toggleSnapping();
    bool objectPanelShown() const;
    bool terrainPanelShown() const;

    void awake() override { instance = this; }
    void start() override;
    void update() override;
    void onDestroy() override {
        if (instance == this) instance = nullptr;
    }
};

// The button that switches terrain editing on and off.
class EditorModeToggleButton : public engine::Cloneable<EditorModeToggleButton> {
public:
    const char* typeName() const override { return "EditorModeToggleButton"; }
    void press();
};
