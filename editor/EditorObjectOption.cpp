/*
 * Switches an option part off at start unless editorRunning reports true.
 */
#include "editor/EditorObjectOption.h"

#include "editor/EditorSelection.h"

void EditorObjectOption::start() {
    if (!EditorSelection::editorRunning()) setEnabled(false);
}
