#pragma once

// Registers the built-in placed-object templates (buildings, crates, lamps, the player start) under
// "Editor/Final/" (play) and "Editor/Objects/" (the world editor). Safe to call more than once.
void registerObjectCatalogue();
