/*
 * Supplies the camera defaults of a game with no real host, and passes a sound name on to the
 * application's sound spawner.
 */
#include "vehicles/unit/VehicleHost.h"

#include <string>

#include "career/Contract.h"
#include "core/runtime/SoundSpawn.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"

void VehicleHost::Null::activateCameraRig(engine::GameObject* rig) {
    static engine::Ref<engine::GameObject> last;
    // Activating the active rig again does not switch it off; null just deactivates the last one.
    if (last && last.get() != rig) last->setActive(false);
    if (rig) rig->setActive(true);
    last = rig;
}

engine::Camera* VehicleHost::Null::gameCamera() { return engine::Camera::main(); }

void VehicleHost::playClip(std::string_view sound, engine::Vector3 position) {
    SoundSpawn::play(std::string(sound), position);
}
