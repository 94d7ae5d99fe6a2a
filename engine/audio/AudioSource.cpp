/*
 * Holds the settings of one sound emitter and drives its voices in AudioSystem by integer id,
 * where 0 means none. play() creates the main voice and playOneShot() adds independent ones; both
 * start with the gains from initialParams, and AudioSystem::syncSources then refreshes them from
 * the fields here. Setters therefore only store values. When the main voice runs out, syncSources
 * removes it and calls ended(). The source must be registered while enabled, because syncSources
 * visits registered sources only.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"

namespace engine {

namespace {
AudioSystem::VoiceParams initialParams(const AudioSource& s) {
    AudioSystem::VoiceParams p;
    p.pitch = s.pitch();
    p.loop = s.loop();
    p.priority = s.priority();
    p.group = s.outputAudioMixerGroup();
    // The 3-D gains follow at the end of the frame; until then it plays as 2-D at its volume.
    float g = s.mute() ? 0.0f : s.volume() * (1.0f - s.spatialBlend());
    // Volume 0.8 with a blend of 0.25 starts at 0.8 * 0.75 = 0.6 on both sides.
    p.gain2dL = p.gain2dR = g;
    return p;
}
}  // namespace

// Copies settings only. Sharing voice_ or oneShots_ would let the destruction of one source
// silence the other, and a copied registered_ would claim an entry in the system's list that the
// copy does not have.
AudioSource::AudioSource(const AudioSource& o)
    : Cloneable<AudioSource>(o), clip_(o.clip_), group_(o.group_), volume_(o.volume_), pitch_(o.pitch_), loop_(o.loop_),
      mute_(o.mute_), playOnAwake_(o.playOnAwake_), spatialBlend_(o.spatialBlend_), minDistance_(o.minDistance_),
      maxDistance_(o.maxDistance_), rolloff_(o.rolloff_), priority_(o.priority_), doppler_(o.doppler_) {}

AudioSource::~AudioSource() {
    stopAll();
    // The system keeps raw pointers to its sources, so one still registered has to leave the list
    // before its memory goes.
    if (registered_)
        if (auto* sys = AudioSystem::find()) sys->removeSource(this);
}

void AudioSource::setClip(std::shared_ptr<AudioClip> clip) {
    if (clip == clip_) return;
    if (voice_) stop();
    clip_ = std::move(clip);
    startFrame_ = 0.0;
}

void AudioSource::setClip(AudioClip* clip) {
    if (!clip) return setClip(std::shared_ptr<AudioClip>());
    // Joins the clip's existing owners; wrapping the raw pointer in a new shared_ptr would delete
    // the clip twice.
    auto shared = clip->weak_from_this().lock();
    if (!shared) {
        Log::error("Audio clip '", clip->name(), "' is not shared and cannot be played");
        return;
    }
    setClip(std::move(shared));
}

void AudioSource::play() {
    if (!clip_) return;
    if (!isActiveAndEnabled()) {
        Log::warning("Cannot play a disabled audio source on '", name(), "'");
        return;
    }
    AudioSystem& sys = AudioSystem::get();
    // Playing again restarts the main voice but leaves running one-shots alone.
    if (voice_) sys.destroyVoice(voice_);
    paused_ = false;
    voice_ = sys.createVoice(clip_, initialParams(*this), startFrame_);
    startFrame_ = 0.0;
}

void AudioSource::stop() {
    if (auto* sys = AudioSystem::find()) {
        // Id 0 is ignored by destroyVoice, so stopping a silent source is harmless.
        sys->destroyVoice(voice_);
        for (auto& o : oneShots_) sys->destroyVoice(o.voice);
    }
    voice_ = 0;
    oneShots_.clear();
    paused_ = false;
    startFrame_ = 0.0;
}

void AudioSource::stopAll() { stop(); }

void AudioSource::ended() {
    voice_ = 0;
    paused_ = false;
}

void AudioSource::pause() {
    if (!voice_) return;
    paused_ = true;
    if (auto* sys = AudioSystem::find()) sys->setVoicePaused(voice_, true);
}

void AudioSource::unPause() {
    if (!voice_ || !paused_) return;
    paused_ = false;
    if (auto* sys = AudioSystem::find()) sys->setVoicePaused(voice_, false);
}

bool AudioSource::isPlaying() const {
    if (!voice_ || paused_) return false;
    auto* sys = AudioSystem::find();
    // voice_ stays set after the clip has run out until the next syncSources, so the voice itself
    // has to be asked.
    return sys && sys->voiceAlive(voice_);
}

void AudioSource::playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale) {
    if (!clip || !isActiveAndEnabled()) return;
    AudioSystem::VoiceParams p = initialParams(*this);
    p.loop = false;
    p.gain2dL *= volumeScale;
    p.gain2dR *= volumeScale;
    int v = AudioSystem::get().createVoice(std::move(clip), p, 0.0);
    // The scale is kept because syncSources recomputes the gains from the source and has to apply
    // it again each time.
    if (v) oneShots_.push_back({v, volumeScale});
}

float AudioSource::time() const {
    if (!clip_) return 0.0f;
    return static_cast<float>(timeSamples()) / static_cast<float>(clip_->frequency());
}

void AudioSource::setTime(float seconds) {
    if (!clip_ || !std::isfinite(seconds)) return;
    setTimeSamples(static_cast<int>(std::max(0.0f, seconds) * static_cast<float>(clip_->frequency())));
}

int AudioSource::timeSamples() const {
    if (!clip_) return 0;
    if (!voice_) return static_cast<int>(startFrame_);
    auto* sys = AudioSystem::find();
    // A looping voice can end a block slightly past the last frame and wraps only when next
    // rendered, hence the cap.
    return sys ? std::min(static_cast<int>(sys->voicePosition(voice_)), clip_->samples()) : 0;
}

void AudioSource::setTimeSamples(int frames) {
    if (!clip_) return;
    double f = std::clamp(frames, 0, clip_->samples());
    if (voice_) {
        if (auto* sys = AudioSystem::find()) sys->setVoicePosition(voice_, f);
    } else {
        startFrame_ = f;
    }
}

void AudioSource::setVolume(float v) {
    if (std::isfinite(v)) volume_ = std::clamp(v, 0.0f, 1.0f);
}
void AudioSource::setPitch(float p) {
    if (std::isfinite(p)) pitch_ = std::clamp(p, 0.0f, 3.0f);
}
void AudioSource::setLoop(bool loop) { loop_ = loop; }
void AudioSource::setSpatialBlend(float b) {
    if (std::isfinite(b)) spatialBlend_ = std::clamp(b, 0.0f, 1.0f);
}
void AudioSource::setMinDistance(float d) {
    if (std::isfinite(d)) minDistance_ = std::max(d, 0.01f);
}
void AudioSource::setMaxDistance(float d) {
    if (std::isfinite(d)) maxDistance_ = std::max(d, 0.01f);
}
void AudioSource::setPriority(int p) { priority_ = std::clamp(p, 0, 256); }
void AudioSource::setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group) { group_ = std::move(group); }

float AudioSource::attenuation(float distance) const {
    // Ordering the two distances keeps the curve valid when the minimum is set above the maximum.
    float lo = std::min(minDistance_, maxDistance_), hi = std::max(minDistance_, maxDistance_);
    if (rolloff_ == AudioRolloffMode::Linear) {
        if (distance <= lo) return 1.0f;
        if (distance >= hi || hi <= lo) return 0.0f;
        // With distances 1 and 5, a sound 2 away gets 1 - 1/4 = 0.75.
        return 1.0f - (distance - lo) / (hi - lo);
    }
    // With distances 1 and 500, a sound 4 away gets 0.25, and from 500 on it stays at 0.002.
    float d = std::clamp(distance, lo, hi);
    return lo / d;
}

void AudioSource::onEnable() {
    AudioSystem& sys = AudioSystem::get();
    // Registration comes before play() so that the new voice gets its 3-D gains at the next sync.
    sys.addSource(this);
    registered_ = true;
    if (playOnAwake_) play();
}

void AudioSource::onDisable() {
    stop();
    if (auto* sys = AudioSystem::find()) sys->removeSource(this);
    registered_ = false;
}

void AudioSource::onDestroy() { stop(); }

}  // namespace engine
