#include "vehicles/unit/VehicleHost.h"

#include <string>

#include "career/Contract.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

void VehicleHost::Null::activateCameraRig(engine::GameObject* rig) {
    static engine::Ref<engine::GameObject> last;
    if (last && last.get() != rig) last->setActive(false);
    if (rig) rig->setActive(true);
    last = rig;
}

engine::Camera* VehicleHost::Null::gameCamera() { return engine::Camera::main(); }

void VehicleHost::playClip(std::string_view sound, engine::Vector3 position) {
    std::string path = "Sounds/" + std::string(sound);
    auto* clip = engine::Resources::load<engine::AudioClip>(path);
    if (!clip) return;
    auto* o = engine::GameObject::create(path);
    o->transform()->setPosition(position);
    auto* source = o->addComponent<engine::AudioSource>();
    source->setClip(clip);
    source->setSpatialBlend(1.0f);
    source->play();
    engine::destroy(o, clip->length() + 0.1f);
}
