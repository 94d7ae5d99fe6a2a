/*
 * Builds clips from sample vectors, from a generator run on demand, or from WAV bytes, and rejects
 * bad input with a log line and a null pointer. fromWav walks the file's chunks, converts the
 * samples to floats and hands them to create(), which makes the final checks. A lazy clip has its
 * frame count fixed at creation, so its length is known before synthesise() fills the samples.
 */
#include "engine/audio/AudioClip.h"

#include <cmath>
#include <cstring>

#include "engine/core/Log.h"
#include "engine/io/FileSystem.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

constexpr size_t kMaxSamples = size_t(1) << 27;  // 128 M samples (512 MB of floats): no game sound is larger

// Assembles little-endian values byte by byte, so neither the machine's byte order nor alignment
// matters. The top byte is made unsigned first because shifting 0x80 or more by 24 would not fit
// an int.
std::uint32_t u32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t u16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

bool validFormat(int channels, int frequency) {
    return channels >= 1 && channels <= 8 && frequency >= 1000 && frequency <= 384000;
}

}  // namespace

// Divides by the channel count without checking it, so callers must pass at least 1; the factories
// validate first.
AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int frequency)
    : Object(std::move(name)), data_(std::move(samples)), channels_(channels), frequency_(frequency),
      frames_(static_cast<int>(data_.size() / static_cast<size_t>(channels))) {}

std::shared_ptr<AudioClip> AudioClip::create(std::string name, std::vector<float> samples, int channels, int frequency) {
    // The format test comes first so that the remainder is never taken with zero channels.
    if (!validFormat(channels, frequency) || samples.size() % static_cast<size_t>(channels) != 0 ||
        samples.size() > kMaxSamples) {
        Log::error("Audio clip '", name, "' has an invalid format: ", samples.size(), " samples, ", channels,
                   " channels, ", frequency, " Hz");
        return nullptr;
    }
    for (float& s : samples)
        if (!std::isfinite(s)) s = 0.0f;
    return std::make_shared<AudioClip>(std::move(name), std::move(samples), channels, frequency);
}

std::shared_ptr<AudioClip> AudioClip::createLazy(std::string name, int frames, int channels, int frequency,
                                                 std::function<std::vector<float>()> make) {
    if (!validFormat(channels, frequency) || frames < 0 || !make ||
        static_cast<size_t>(frames) * static_cast<size_t>(channels) > kMaxSamples) {
        Log::error("Audio clip '", name, "' has an invalid format: ", frames, " frames, ", channels, " channels, ",
                   frequency, " Hz");
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>(std::move(name), std::vector<float>{}, channels, frequency);
    // The constructor counted 0 frames from the empty vector; the promised count replaces that
    // before anyone else holds the clip.
    clip->frames_ = frames;
    clip->make_ = std::move(make);
    clip->lazy_ = true;
    return clip;
}

// Runs under call_once in data(). If make_ throws, nothing has been stored and the next reader
// tries again. Clearing make_ afterwards frees whatever it captured.
void AudioClip::synthesise() const {
    std::vector<float> s = make_();
    s.resize(static_cast<size_t>(frames_) * static_cast<size_t>(channels_), 0.0f);
    for (float& v : s)
        if (!std::isfinite(v)) v = 0.0f;
    data_ = std::move(s);
    make_ = nullptr;
}

std::shared_ptr<AudioClip> AudioClip::fromWav(std::string name, std::span<const std::uint8_t> bytes) {
    auto fail = [&](const char* why) -> std::shared_ptr<AudioClip> {
        Log::error("Invalid WAV file '", name, "': ", why);
        return nullptr;
    };
    if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 || std::memcmp(bytes.data() + 8, "WAVE", 4) != 0)
        return fail("not a RIFF WAVE file");
    int format = 0, channels = 0, rate = 0, blockAlign = 0, bits = 0;
    bool haveFmt = false;
    const std::uint8_t* data = nullptr;
    size_t dataSize = 0;
    size_t pos = 12;
    while (pos + 8 <= bytes.size()) {
        const std::uint8_t* chunk = bytes.data() + pos;
        size_t size = u32(chunk + 4);
        // Compares with the bytes left instead of adding to pos, which could overflow; the loop
        // condition keeps the subtraction from wrapping.
        if (size > bytes.size() - pos - 8) return fail("a chunk runs past the end of the file");
        const std::uint8_t* body = chunk + 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (size < 16) return fail("the format chunk is too short");
            format = u16(body);
            channels = u16(body + 2);
            // Capped so the cast to int stays positive; a capped rate is still far above what
            // validFormat accepts.
            rate = static_cast<int>(std::min<std::uint32_t>(u32(body + 4), 1u << 30));
            blockAlign = u16(body + 12);
            bits = u16(body + 14);
            if (format == 0xFFFE) {  // extensible: the real format leads the sub-format id
                if (size < 40) return fail("the extensible format chunk is too short");
                format = u16(body + 24);
            }
            haveFmt = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            data = body;
            dataSize = size;
        }
        // Chunks are padded to an even size: a 5-byte body moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    if (!haveFmt) return fail("no format chunk");
    if (!data) return fail("no data chunk");
    if (!validFormat(channels, rate)) return fail("unsupported channel count or sample rate");
    bool isFloat = format == 3 && bits == 32;
    bool isInt = format == 1 && (bits == 8 || bits == 16 || bits == 24 || bits == 32);
    if (!isFloat && !isInt) return fail("unsupported sample format");
    int bytesPerSample = bits / 8;
    if (blockAlign != channels * bytesPerSample) return fail("inconsistent block size");
    size_t count = dataSize / static_cast<size_t>(bytesPerSample);
    // Drops an incomplete last frame, which create() would refuse: 10 bytes of 16-bit stereo are 5
    // samples, cut to 4.
    count -= count % static_cast<size_t>(channels);
    if (count > kMaxSamples) return fail("too long");

    std::vector<float> samples(count);
    for (size_t i = 0; i < count; ++i) {
        const std::uint8_t* p = data + i * static_cast<size_t>(bytesPerSample);
        float v;
        if (isFloat) {
            std::uint32_t raw = u32(p);
            std::memcpy(&v, &raw, 4);
        } else if (bits == 8) {
            // 8-bit WAV samples are unsigned with silence at 128: 0 becomes -1 and 255 about
            // 0.992.
            v = (static_cast<int>(p[0]) - 128) / 128.0f;
        } else if (bits == 16) {
            v = static_cast<std::int16_t>(u16(p)) / 32768.0f;
        } else if (bits == 24) {
            // Puts the three bytes at the top of the word, then shifts down so the sign is carried
            // along: FF FF FF becomes 0xFFFFFF00, then -1.
            std::int32_t s = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (std::uint32_t(p[2]) << 24)) >> 8;
            v = static_cast<float>(s) / 8388608.0f;
        } else {
            v = static_cast<float>(static_cast<std::int32_t>(u32(p))) / 2147483648.0f;
        }
        samples[i] = v;
    }
    return create(std::move(name), std::move(samples), channels, rate);
}

void AudioClip::registerFileLoader() {
    Resources::registerFileLoader<AudioClip>({".wav"}, [](const std::filesystem::path& file) -> std::shared_ptr<AudioClip> {
        auto bytes = FileSystem::readAllBytes(file);
        if (!bytes) return nullptr;
        // The clip is named after the file without folder or extension.
        return fromWav(file.stem().string(), *bytes);
    });
}

}  // namespace engine
