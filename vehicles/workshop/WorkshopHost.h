#pragma once
#include "engine/math/Quaternion.h"
#include "engine/math/Vector3.h"

namespace engine {
class GameObject;
}  // namespace engine
class ModPoint;
class ModPointButtons;

// What the mods ask of the workshop around them: the focus camera, the workshop menu and the world
// buttons of the mod points. The composition root installs the game's host; the null host has no
// camera to move, no menu to tell and no buttons to bind. Frame thread only.
class WorkshopHost {
public:
    virtual ~WorkshopHost() = default;
    // Focus camera: ease the view to a pose, and back to the rig it came from.
    virtual void focusOn(engine::Vector3 position, engine::Quaternion rotation) = 0;
    virtual void releaseFocus() = 0;
    // Workshop menu: this point is now the selected one (the menu deselects the previous point).
    virtual void pointSelected(ModPoint* point) = 0;
    // Binds an instantiated world button ("ModButtons/<type>") to its point and buttons.
    virtual void bindPointButton(engine::GameObject* button, ModPoint* point, ModPointButtons* buttons) = 0;

    struct Null;
};

struct WorkshopHost::Null : WorkshopHost {
    void focusOn(engine::Vector3, engine::Quaternion) override {}
    void releaseFocus() override {}
    void pointSelected(ModPoint*) override {}
    void bindPointButton(engine::GameObject*, ModPoint*, ModPointButtons*) override {}
};
