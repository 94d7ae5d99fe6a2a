#pragma once
#include <functional>

#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}  // namespace engine
class ModPoint;
class ModPointButtons;

// What the mods ask of the parts around the workshop: the focus camera, the workshop menu and the
// world buttons of the mod points. Each starts as a plain stand-in; the part that owns the real thing
// assigns its own when it starts. Frame thread only.
struct WorkshopServices {
    // Focus camera: ease the view to a pose, and back to the rig it came from.
    std::function<void(engine::Vector3 position, engine::Quaternion rotation)> focusOn;
    std::function<void()> releaseFocus;
    // Workshop menu: this point is now the selected one (the menu deselects the previous point).
    std::function<void(ModPoint* point)> pointSelected;
    // Binds an instantiated world button ("ModButtons/<type>") to its point and buttons.
    std::function<void(engine::GameObject* button, ModPoint* point, ModPointButtons* buttons)> bindPointButton;

    static WorkshopServices& get();
    // Everything back to the stand-ins.
    static void reset();
    static WorkshopServices standIns();
};
