#pragma once
#include <memory>
#include <vector>

#include "engine/core/Behaviour.h"

namespace engine {

class AudioClip;
class AudioMixerGroup;
class AudioSystem;

enum class AudioRolloffMode {
    Logarithmic,  // gain minDistance / distance, constant beyond maxDistance
    Linear,       // from 1 at minDistance down to 0 at maxDistance
};

// Plays a clip on the object's position. With spatialBlend 0 it is heard as it is (2-D); towards 1 it
// fades with the distance to the listener and pans to the side it comes from. Plays on enable when
// playOnAwake is set and stops when disabled. The Doppler level is kept but not simulated.
class AudioSource : public Cloneable<AudioSource> {
public:
    AudioSource() = default;
    AudioSource(const AudioSource& other);
    ~AudioSource() override;
    const char* typeName() const override { return "AudioSource"; }

    // A playing source stops when its clip changes.
    void setClip(std::shared_ptr<AudioClip> clip);
    // The clip must be held by a shared_ptr (clips always are: created, decoded or loaded).
    void setClip(AudioClip* clip);
    AudioClip* clip() const { return clip_.get(); }

    // From the start (or from the time set while stopped). Needs the source active and enabled.
    void play();
    void stop();
    void pause();
    void unPause();
    // Playing and not paused.
    bool isPlaying() const;
    // An extra playing of a clip over this one (clicks, knocks); stops with stop().
    void playOneShot(std::shared_ptr<AudioClip> clip, float volumeScale = 1.0f);

    // Playback position in seconds / in frames of the clip.
    float time() const;
    void setTime(float seconds);
    int timeSamples() const;
    void setTimeSamples(int frames);

    float volume() const { return volume_; }
    void setVolume(float v);  // 0..1
    float pitch() const { return pitch_; }
    void setPitch(float p);  // 0..3: 2 plays twice as fast and an octave higher
    bool loop() const { return loop_; }
    void setLoop(bool loop);
    bool mute() const { return mute_; }
    void setMute(bool mute) { mute_ = mute; }
    bool playOnAwake() const { return playOnAwake_; }
    void setPlayOnAwake(bool v) { playOnAwake_ = v; }
    float spatialBlend() const { return spatialBlend_; }
    void setSpatialBlend(float b);  // 0 (2-D) .. 1 (3-D)
    float minDistance() const { return minDistance_; }
    void setMinDistance(float d);
    float maxDistance() const { return maxDistance_; }
    void setMaxDistance(float d);
    AudioRolloffMode rolloffMode() const { return rolloff_; }
    void setRolloffMode(AudioRolloffMode m) { rolloff_ = m; }
    // 0 most important .. 256 least; decides which voices are heard when too many play.
    int priority() const { return priority_; }
    void setPriority(int p);
    float dopplerLevel() const { return doppler_; }
    void setDopplerLevel(float d) { doppler_ = d; }
    const std::shared_ptr<AudioMixerGroup>& outputAudioMixerGroup() const { return group_; }
    void setOutputAudioMixerGroup(std::shared_ptr<AudioMixerGroup> group);

    // The 3-D gain at a distance (before volume and blend).
    float attenuation(float distance) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

private:
    friend class AudioSystem;
    void stopAll();
    void ended();

    std::shared_ptr<AudioClip> clip_;
    std::shared_ptr<AudioMixerGroup> group_;
    float volume_ = 1.0f;
    float pitch_ = 1.0f;
    bool loop_ = false;
    bool mute_ = false;
    bool playOnAwake_ = true;
    float spatialBlend_ = 0.0f;
    float minDistance_ = 1.0f;
    float maxDistance_ = 500.0f;
    AudioRolloffMode rolloff_ = AudioRolloffMode::Logarithmic;
    int priority_ = 128;
    float doppler_ = 1.0f;

    // Run-time, reset in copies.
    int voice_ = 0;
    bool paused_ = false;
    double startFrame_ = 0.0;  // where the next play starts
    struct OneShot {
        int voice;
        float scale;
    };
    std::vector<OneShot> oneShots_;
    bool registered_ = false;
};

}  // namespace engine
