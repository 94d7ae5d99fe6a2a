#pragma once

// Installs the game's implementation of every seam interface (the hosts through which the lower
// floors call the higher ones) into the running engine. Each host finds its owner (the player, the
// cameras, the menus, the screens, the map store, ...) when it is called, so installing does not
// depend on what exists yet. Once per runtime; a second call changes nothing.
void installGameHosts();

// The career's seams (app/CareerHosts.cpp); part of installGameHosts().
void installCareerHosts();

// The world editor's seams (app/EditorHosts.cpp); part of installGameHosts().
void installEditorHosts();
