/*
 * Looks the path up first as a template and then as a clip, so a template wins when both exist,
 * and builds the sounding object from whichever is found.
 */
#include "core/runtime/SoundSpawn.h"

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"

engine::AudioSource* SoundSpawn::play(const std::string& name, engine::Vector3 position) {
    if (name.empty()) return nullptr;
    const std::string path = "Sounds/" + name;
    if (engine::GameObject* tpl = engine::Resources::load<engine::GameObject>(path)) {
        engine::GameObject* g = engine::instantiate(tpl, position, engine::Quaternion::identity());
        // Starting playback and removing the object are left to the copy itself here, unlike in
        // the clip branch.
        return g ? g->getComponent<engine::AudioSource>() : nullptr;
    }
    // The built-in sounds are synthesised clips rather than templates.
    if (engine::AudioClip* clip = engine::Resources::load<engine::AudioClip>(path)) {
        engine::GameObject* o = engine::GameObject::create(path);
        o->transform()->setPosition(position);
        auto* source = o->addComponent<engine::AudioSource>();
        source->setClip(clip);
        source->setSpatialBlend(1.0f);
        source->play();
        // The extra 0.1 keeps the object slightly longer than its clip: length 2 means removal
        // after 2.1.
        engine::destroy(o, clip->length() + 0.1f);
        return source;
    }
    engine::Log::error("No resource '", path, "' to spawn");
    return nullptr;
}
