#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// PCM sound: interleaved float samples (-1..1) with a channel count and a sample rate. Its samples
// never change once made, so the mixer thread reads them without a lock. Always held by shared_ptr.
// A synthesised clip may be made lazily: its samples are computed on first use (a voice playing it,
// or a read of data()), so a start that builds every sound's clip does not compute every sound.
class AudioClip : public Object, public std::enable_shared_from_this<AudioClip> {
public:
    // Null (and logged) when the numbers do not describe sound: 1 to 8 channels, 1000 to 384000
    // samples a second, a whole number of frames. Samples that are not finite become silence.
    static std::shared_ptr<AudioClip> create(std::string name, std::vector<float> samples, int channels, int frequency);
    // A clip of `frames` frames whose samples `make` gives on first use (once, from any thread). The
    // format is checked now; samples past or short of `frames` are cut or made silence, as are samples
    // that are not finite.
    static std::shared_ptr<AudioClip> createLazy(std::string name, int frames, int channels, int frequency,
                                                 std::function<std::vector<float>()> make);
    // Decodes a RIFF WAVE file (integer PCM of 8, 16, 24 or 32 bits, or 32-bit float); null and a log
    // line for a file that is damaged or of another kind.
    static std::shared_ptr<AudioClip> fromWav(std::string name, std::span<const std::uint8_t> bytes);
    // Lets Resources::load<AudioClip> read ".wav" files from the content folders.
    static void registerFileLoader();

    AudioClip(std::string name, std::vector<float> samples, int channels, int frequency);

    int channels() const { return channels_; }
    int frequency() const { return frequency_; }
    // Frames: samples per channel.
    int samples() const { return frames_; }
    float length() const { return static_cast<float>(frames_) / static_cast<float>(frequency_); }
    const std::vector<float>& data() const {
        if (lazy_) std::call_once(made_, [this] { synthesise(); });
        return data_;
    }
    // Computes a lazy clip's samples now (the frame thread does this when a voice starts).
    void prepare() const { (void)data(); }

private:
    void synthesise() const;
    mutable std::vector<float> data_;
    mutable std::function<std::vector<float>()> make_;
    mutable std::once_flag made_;
    bool lazy_ = false;  // set when made, never changed
    int channels_;
    int frequency_;
    int frames_;
};

}  // namespace engine
