#pragma once
#include <string>

#include "engine/math/Vector3.h"

namespace engine {
class AudioSource;
}

// Plays the sound resource "Sounds/" + name at a point: a copy of the template of that path when
// there is one (its own settings decide how long it lives), else a one-shot source for the clip of
// that path that removes itself once the clip has played. Frame thread only.
class SoundSpawn {
public:
    // The new sound object's audio source; null for an empty name, and (logged) when the path names
    // neither a template nor a clip.
    static engine::AudioSource* play(const std::string& name, engine::Vector3 position);
};
