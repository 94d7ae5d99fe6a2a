/*
 * Builds a tree of mixer groups and lets callers change their volume and cutoff by name. create()
 * makes the master group and exposes its two settings; addGroup() hangs further groups below it.
 * setFloat, getFloat and clearFloat look a name up in exposed_ and act on the group stored there.
 * The settings are atomics, so a change is picked up by the next block that AudioSystem mixes,
 * without taking its lock.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"

namespace engine {

AudioMixerGroup::AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent)
    : name_(std::move(name)), parent_(std::move(parent)) {}

void AudioMixerGroup::setVolumeDb(float db) {
    // std::clamp would let a NaN through, and it would then spread into every sample of the bus,
    // so a non-finite value leaves the old one in place.
    if (!std::isfinite(db)) return;
    volumeDb_.store(std::clamp(db, kSilentDb, 20.0f), std::memory_order_relaxed);
}

void AudioMixerGroup::setCutoffHz(float hz) {
    if (!std::isfinite(hz)) return;
    cutoffHz_.store(std::clamp(hz, 10.0f, kOpenCutoffHz), std::memory_order_relaxed);
}

AudioMixer::AudioMixer(std::string name) : Object(std::move(name)) {
    groups_.push_back(std::make_shared<AudioMixerGroup>("Master", nullptr));
}

std::shared_ptr<AudioMixer> AudioMixer::create(std::string name) {
    auto m = std::make_shared<AudioMixer>(std::move(name));
    // A weak reference needs a shared_ptr that already exists, so this cannot happen in the
    // constructor. addGroup copies it from the master to each new group.
    m->groups_.front()->mixer_ = m;
    m->exposeParameter("Volume", m->master(), Parameter::Volume);
    m->exposeParameter("Cutoff", m->master(), Parameter::Cutoff);
    return m;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::addGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent) {
    if (findGroup(name)) {
        Log::error("Audio mixer '", this->name(), "' already has a group '", name, "'");
        return nullptr;
    }
    // Keeps every chain of parents inside this mixer and ending at its master.
    if (parent && std::find(groups_.begin(), groups_.end(), parent) == groups_.end()) {
        Log::error("Audio mixer '", this->name(), "': the parent of group '", name, "' belongs to another mixer");
        return nullptr;
    }
    auto g = std::make_shared<AudioMixerGroup>(std::move(name), parent ? parent : master());
    g->mixer_ = master()->mixer_;
    groups_.push_back(g);
    return g;
}

std::shared_ptr<AudioMixerGroup> AudioMixer::findGroup(std::string_view name) const {
    for (const auto& g : groups_)
        if (g->name() == name) return g;
    return nullptr;
}

bool AudioMixer::exposeParameter(std::string name, const std::shared_ptr<AudioMixerGroup>& group, Parameter what) {
    if (!group) return false;
    // The current value becomes the default that clearFloat restores: exposed at -6 dB and later
    // set to -20, the parameter goes back to -6.
    float value = what == Parameter::Volume ? group->volumeDb() : group->cutoffHz();
    exposed_[std::move(name)] = {group, what, value};
    return true;
}

bool AudioMixer::setFloat(std::string_view name, float value) {
    auto it = exposed_.find(std::string(name));
    if (it == exposed_.end()) return false;
    if (it->second.what == Parameter::Volume) it->second.group->setVolumeDb(value);
    else it->second.group->setCutoffHz(value);
    return true;
}

bool AudioMixer::getFloat(std::string_view name, float& value) const {
    auto it = exposed_.find(std::string(name));
    if (it == exposed_.end()) return false;
    value = it->second.what == Parameter::Volume ? it->second.group->volumeDb() : it->second.group->cutoffHz();
    return true;
}

bool AudioMixer::clearFloat(std::string_view name) {
    auto it = exposed_.find(std::string(name));
    if (it == exposed_.end()) return false;
    return setFloat(name, it->second.defaultValue);
}

}  // namespace engine
