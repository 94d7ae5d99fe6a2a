#pragma once

class EditorSelection;

// Builds the transform gizmo (move arrows, rotation rings, scale arrows per axis) and hands its root
// and handle sets to the selection; it starts hidden.
void makeEditorGizmo(EditorSelection& selection);
