#pragma once
#include <cstdint>

#include "engine/core/Behaviour.h"
#include "engine/core/SingleInstance.h"

// The world editor's selection. What the map and terrain code need of it so far: whether the editor
// runs in this scene (`isEditor`; the game scene clears it) and the edit mode (0 none, 1 objects,
// 2 terrain). Every scene that opens a map or has terrain carries one.
class EditorSelection : public engine::Cloneable<EditorSelection>, public engine::SingleInstance<EditorSelection> {
public:
    const char* typeName() const override { return "EditorSelection"; }

    bool isEditor = true;

    // True while the world editor runs (an instance exists and says so).
    static bool editorRunning() { return instance && instance->isEditor; }

    std::int32_t getEditMode() const { return editMode_; }
    // Leaving terrain editing switches the terrain brush off.
    void setEditMode(std::int32_t mode);

    void awake() override { claimInstance(); }
    void start() override;
    void onDestroy() override { releaseInstance(); }

private:
    std::int32_t editMode_ = 0;
};
