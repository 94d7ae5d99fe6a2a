#include "editor/EditorSelection.h"

#include "world/terrain/TerrainBrush.h"

void EditorSelection::setEditMode(std::int32_t mode) {
    editMode_ = mode;
    if (mode != 2 && TerrainBrush::instance) TerrainBrush::instance->mode = 0;
}

void EditorSelection::start() {
    if (isEditor) setEditMode(0);
}
