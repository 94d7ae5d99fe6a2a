#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "engine/core/EngineSystem.h"

namespace engine {

class AudioClip;
class AudioListener;
class AudioMixerGroup;
class AudioSource;

enum class AudioBackend {
    Null,     // no device: sounds advance with the frame clock
    Device,   // SDL audio output; the device's thread mixes
    Offline,  // nothing advances except explicit renderOffline calls (tests)
};

// The software mixer: every playing sound is a voice, resampled by its pitch, scaled by its volume
// and its 3-D attenuation and pan, summed into its mixer group (filtered and scaled there) and into
// interleaved stereo float frames. Voices live under one lock shared by the frame thread, which sets
// them up each frame from the sources and the listener, and the mixing thread.
class AudioSystem final : public EngineSystem {
public:
    static constexpr int kDefaultSampleRate = 48000;
    static constexpr int kMaxAudibleVoices = 64;  // beyond that the least important only advance

    struct VoiceParams {
        float pitch = 1.0f;
        bool loop = false;
        bool paused = false;
        float gain2dL = 0, gain2dR = 0;  // applied to the clip's own channels
        float gain3dL = 0, gain3dR = 0;  // applied to its mono sum, panned
        int priority = 128;
        std::shared_ptr<AudioMixerGroup> group;
    };

    AudioSystem();
    ~AudioSystem() override;
    int order() const override { return 900; }
    void beginFrame() override;
    void render() override;
    void endFrame() override;
    void shutdown() override;

    static AudioSystem* find();
    // Made when missing; not from inside another system's frame hook.
    static AudioSystem& get();

    AudioBackend backend() const { return backend_; }
    int sampleRate() const { return sampleRate_.load(std::memory_order_relaxed); }
    // Opens the default SDL output; false (logged) when there is none, and the null backend stays.
    bool openDevice();
    void closeDevice();
    // Tests: sounds advance only through renderOffline.
    void setOffline(bool offline);
    // Brings the voices up to date with their sources, then mixes `frames` stereo frames.
    std::vector<float> renderOffline(int frames);
    // Mixes into `out` (2 × frames floats), or only advances the voices when `out` is null. Any thread.
    void mix(float* out, int frames);

    // Listener-wide volume (0..1) and pause.
    void setMasterVolume(float v);
    float masterVolume() const { return masterVolume_.load(std::memory_order_relaxed); }
    void setPaused(bool paused);
    bool paused() const { return paused_.load(std::memory_order_relaxed); }

    // Used by AudioSource and AudioListener.
    int createVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double startFrame);
    void destroyVoice(int id);
    // False when the voice has ended (or never was).
    bool voiceAlive(int id) const;
    double voicePosition(int id) const;
    void setVoicePosition(int id, double frame);
    void setVoicePaused(int id, bool paused);
    void addSource(AudioSource* s);
    void removeSource(AudioSource* s);
    void addListener(AudioListener* l);
    void removeListener(AudioListener* l);
    AudioListener* listener() const { return listeners_.empty() ? nullptr : listeners_.back(); }
    int voiceCount() const;

private:
    struct Voice {
        std::shared_ptr<const AudioClip> clip;
        VoiceParams params;
        double position = 0.0;
        bool finished = false;
        float applied[4] = {-1, 0, 0, 0};  // gains of the last block, ramped from
        float audibility = 0.0f;
    };
    void syncSources();
    void renderVoice(Voice& v, float* dst, int frames, int rate);
    static void sdlCallback(void* self, std::uint8_t* stream, int len);

    mutable std::mutex mutex_;
    std::unordered_map<int, Voice> voices_;
    int nextVoice_ = 1;
    std::vector<Voice*> order_;             // mixing thread scratch
    std::vector<AudioMixerGroup*> groups_;  // mixing thread scratch
    std::atomic<int> sampleRate_{kDefaultSampleRate};
    std::atomic<float> masterVolume_{1.0f};
    std::atomic<bool> paused_{false};

    // Frame thread only.
    std::vector<AudioSource*> sources_;
    std::vector<AudioListener*> listeners_;
    AudioBackend backend_ = AudioBackend::Null;
    std::uint32_t device_ = 0;
    bool deviceTried_ = false;
    bool sdlAudioInit_ = false;
    double nullCarry_ = 0.0;
};

}  // namespace engine
