#pragma once
#include "editor/UniqueIdComponent.h"
#include "engine/core/Ref.h"

class ModPoint;

// Stands in a model for a copy of a vehicle mod point's object (a part shared by several models):
// when it wakes it makes the copy beside itself, gives the copy's mods uids that begin with its own
// uid, so that two copies of one point keep their stored choices apart, and removes itself.
class ModObjectSpawner : public engine::Cloneable<ModObjectSpawner, UniqueIdComponent> {
public:
    engine::Ref<ModPoint> mod;

    const char* typeName() const override { return "ModObjectSpawner"; }
    void awake() override;
    // Makes the copy now, once, even while the spawner's object is inactive (a unit about to read its
    // mods asks for it before the engine wakes the spawner).
    void spawn();
    // Every spawner below `root`, inactive ones included.
    static void spawnAll(engine::GameObject* root);

    // The copy made, or null before waking or when there was nothing to copy.
    engine::GameObject* spawned() const { return spawned_.get(); }

private:
    engine::Ref<engine::GameObject> spawned_;
    bool done_ = false;
};
