#pragma once

// Registers the built-in placed-object templates (buildings, props, trees, ambient emitters, the player
// and vehicle starts) under "Editor/Final/" (play) and "Editor/Objects/" (the world editor). Safe to
// call more than once.
void registerObjectCatalogue();
