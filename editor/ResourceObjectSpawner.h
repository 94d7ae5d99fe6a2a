#pragma once
#include <string>

#include "editor/UniqueIdComponent.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}

// A stand-in inside an object template for another template (a mod object, a prop): when its object
// is set up (`load`, run by the world object's set-up) it puts a copy of that template in its own
// place and goes. The copy's saved parts get the spawner's uid as a prefix, so two spawners of one
// template keep apart in the saved data.
class ResourceObjectSpawner : public engine::Cloneable<ResourceObjectSpawner, UniqueIdComponent> {
public:
    const char* typeName() const override { return "ResourceObjectSpawner"; }

    // The template to copy; when none, the resource named by `src`.
    engine::Ref<engine::GameObject> srcObject;
    std::string src;

    // Once per spawner: the copy under the spawner's parent at its position, with its rotation times
    // the template's and its local scale; then the spawner's own object is destroyed. Returns the copy
    // (null when there was nothing to copy or it ran already). Frame thread.
    engine::GameObject* load();

private:
    bool done_ = false;
};
