#include "editor/EditorSelection.h"

void EditorSelection::setEditMode(std::int32_t mode) {
    // The terrain brush puts itself down when the mode leaves terrain editing (2).
    editMode_ = mode;
}

void EditorSelection::start() {
    if (isEditor) setEditMode(0);
}
