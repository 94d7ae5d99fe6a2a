/*
 * Swaps a spawner for a copy of its mod point's object, whether the engine wakes it or a caller
 * asks earlier through spawnAll.
 */
#include "vehicles/workshop/ModObjectSpawner.h"

#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "vehicles/workshop/ModPoint.h"
#include "vehicles/workshop/VehicleMod.h"

void ModObjectSpawner::awake() { spawn(); }

void ModObjectSpawner::spawnAll(engine::GameObject* root) {
    if (!root) return;
    for (ModObjectSpawner* s : root->getComponentsInChildren<ModObjectSpawner>(true)) s->spawn();
}

void ModObjectSpawner::spawn() {
    if (done_) return;
    // Set before any work, so awake after an earlier spawnAll returns at once and makes no second
    // copy.
    done_ = true;
    ModPoint* point = mod.get();
    if (point) {
        engine::GameObject* source = point->gameObject();
        // A point that holds this spawner would copy it along, and the copy would spawn again.
        if (transform()->isChildOf(source->transform())) {
            engine::Log::error("Mod object spawner ", gameObject()->name(), " lies inside the point it copies");
        } else {
            engine::GameObject* copy = engine::instantiate(source, transform()->parent());
            // Spawner uid "a" and mod uid "b" give "ab"; inactive mods are renamed too.
            for (VehicleMod* m : copy->getComponentsInChildren<VehicleMod>(true)) m->uid = uid + m->uid;
            spawned_ = copy;
        }
    }
    engine::destroy(gameObject());
}
