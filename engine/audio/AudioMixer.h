#pragma once
#include <atomic>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

class AudioMixer;

// A bus of a mixer: the sources routed to it are summed, low-pass filtered at `cutoffHz` and scaled
// by `volumeDb`, then passed to its parent group (or, for the master, to the output). Its settings
// may change from the frame thread while the mixer thread reads them.
class AudioMixerGroup {
public:
    static constexpr float kSilentDb = -80.0f;
    static constexpr float kOpenCutoffHz = 22000.0f;  // at or above: no filtering

    AudioMixerGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent);

    const std::string& name() const { return name_; }
    AudioMixerGroup* parent() const { return parent_.get(); }
    std::shared_ptr<AudioMixer> audioMixer() const { return mixer_.lock(); }

    // -80 dB (silence) to +20 dB.
    float volumeDb() const { return volumeDb_.load(std::memory_order_relaxed); }
    void setVolumeDb(float db);
    // 10 Hz to 22000 Hz; 22000 lets everything through.
    float cutoffHz() const { return cutoffHz_.load(std::memory_order_relaxed); }
    void setCutoffHz(float hz);

    // State of the mixer thread (touched only while the audio system mixes, under its lock).
    struct Dsp {
        std::vector<float> buffer;
        float z1[2] = {}, z2[2] = {};
        float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
        float designedHz = -1.0f;
        int designedRate = 0;
        float appliedGain = -1.0f;
        bool filtering = false;
        bool inUse = false;
        int depth = 0;
    };
    Dsp& dsp() { return dsp_; }

private:
    friend class AudioMixer;
    std::string name_;
    std::shared_ptr<AudioMixerGroup> parent_;
    std::weak_ptr<AudioMixer> mixer_;
    std::atomic<float> volumeDb_{0.0f};
    std::atomic<float> cutoffHz_{kOpenCutoffHz};
    Dsp dsp_;
};

// A tree of groups under one master, with named exposed parameters that game code sets:
// a new mixer exposes "Volume" (the master's volume in dB) and "Cutoff" (the master's low-pass in Hz).
class AudioMixer : public Object {
public:
    enum class Parameter { Volume, Cutoff };

    static std::shared_ptr<AudioMixer> create(std::string name = "Mixer");
    explicit AudioMixer(std::string name);

    const std::shared_ptr<AudioMixerGroup>& master() const { return groups_.front(); }
    // A new group under `parent` (the master when none); null when the name is taken.
    std::shared_ptr<AudioMixerGroup> addGroup(std::string name, std::shared_ptr<AudioMixerGroup> parent = nullptr);
    std::shared_ptr<AudioMixerGroup> findGroup(std::string_view name) const;
    const std::vector<std::shared_ptr<AudioMixerGroup>>& groups() const { return groups_; }

    // Names `what` of `group` as a parameter; replaces an earlier one of that name.
    bool exposeParameter(std::string name, const std::shared_ptr<AudioMixerGroup>& group, Parameter what);
    // False (and nothing changes) for a name that is not exposed.
    bool setFloat(std::string_view name, float value);
    bool getFloat(std::string_view name, float& value) const;
    // Back to the value the parameter had when it was exposed.
    bool clearFloat(std::string_view name);

private:
    struct Exposed {
        std::shared_ptr<AudioMixerGroup> group;
        Parameter what;
        float defaultValue;
    };
    std::vector<std::shared_ptr<AudioMixerGroup>> groups_;
    std::unordered_map<std::string, Exposed> exposed_;
};

}  // namespace engine
