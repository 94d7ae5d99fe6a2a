#pragma once

namespace engine {
class GameObject;
}

// The built-in input screens, built in code:
//   "Menus/ControlsMenu"   the controls menu (a stretched node; the menu navigator puts it under its
//                          canvas and opens it as "ControlsMenu")
//   "UI/OnScreenControls"  the touch controls with their "PlayerInput" and "VehicleInput" layouts
//                          (OnScreenControls::show puts it under a canvas of its own)
// Registering twice keeps the first registration.
void registerInputContent();

engine::GameObject* buildControlsMenuTemplate();
engine::GameObject* buildOnScreenControlsTemplate();
