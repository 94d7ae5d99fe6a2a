#pragma once

// Registers every builder of the built-in content (templates, sounds, surfaces) with the resource
// registry. Call once before the first scene; calling again does nothing.
void registerBuiltinContent();
