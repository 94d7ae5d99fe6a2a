/*
 * Tests sound from the clip to the mixed output: making and decoding samples, playing them through
 * sources, and shaping them by pitch, mixer groups, filter and listener. The AudioMixing tests
 * switch the system offline and pull interleaved stereo with renderOffline(), so levels and
 * positions can be compared with calculated numbers. The playback tests instead let the null
 * backend follow the world's frames, and one test opens a device on SDL's dummy driver.
 * AudioSystem is a single shared object, so voices counted in a test are those of the whole
 * system.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Runtime.h"
#include "engine/core/Transform.h"
#include "engine/resources/Resources.h"
#include "tests/support/TestWorld.h"

using namespace engine;

namespace {

constexpr int kRate = AudioSystem::kDefaultSampleRate;

// A mono sine. Its root mean square is the amplitude divided by √2, about 0.354 for the default
// 0.5, which the filter test takes as its reference level.
std::shared_ptr<AudioClip> tone(float hz, float seconds, float amplitude = 0.5f, int rate = kRate) {
    std::vector<float> s(static_cast<size_t>(seconds * rate));
    for (size_t i = 0; i < s.size(); ++i) s[i] = amplitude * std::sin(2.0f * 3.14159265f * hz * i / rate);
    return AudioClip::create("tone", std::move(s), 1, rate);
}

// A constant signal has a root mean square equal to its value, so the measured level divided by
// that value is exactly the gain that was applied.
std::shared_ptr<AudioClip> constant(float value, float seconds, int channels = 1) {
    std::vector<float> s(static_cast<size_t>(seconds * kRate) * channels, value);
    return AudioClip::create("dc", std::move(s), channels, kRate);
}

// Root mean square of one channel, skipping the first frames (filters settle, gains ramp).
float rms(const std::vector<float>& stereo, int channel, size_t skipFrames = 2048) {
    double sum = 0;
    size_t n = 0;
    // Frame i lies at 2i (left) and 2i + 1 (right). Of a 4096-frame render this measures the last
    // 2048 frames; a buffer no longer than the skipped part gives 0 instead of a division by zero.
    for (size_t i = skipFrames; 2 * i + 1 < stereo.size(); ++i, ++n) sum += double(stereo[2 * i + channel]) * stereo[2 * i + channel];
    return n ? static_cast<float>(std::sqrt(sum / n)) : 0.0f;
}

// Counts sign changes in the left channel. A sine has two in each period, so 1000 Hz over 0.2 s
// gives about 400.
int zeroCrossings(const std::vector<float>& stereo) {
    int c = 0;
    for (size_t i = 1; 2 * i < stereo.size(); ++i)
        if ((stereo[2 * i] >= 0) != (stereo[2 * i - 2] >= 0)) ++c;
    return c;
}

// The world is declared first and thus exists before the audio reference is taken and SetUp()
// switches to offline rendering.
struct Fixture : ::testing::Test {
    test::TestWorld w;
    AudioSystem& audio = AudioSystem::get();
    void SetUp() override { audio.setOffline(true); }

    AudioSource* source(std::shared_ptr<AudioClip> clip, bool loop = true) {
        auto* g = w.create("Sound");
        auto* s = g->addComponent<AudioSource>();
        // A source plays by itself on enable unless told not to. This is switched off before the
        // clip is set, so nothing sounds until the test calls play().
        s->setPlayOnAwake(false);
        s->setClip(std::move(clip));
        s->setLoop(loop);
        return s;
    }
};

using AudioMixing = Fixture;

// Builds a WAV file in memory around the given sample bytes. Nothing checks the arguments, so a
// test can ask for a broken header; blockAlign replaces the computed frame size unless it is
// negative.
std::vector<std::uint8_t> wav(int format, int channels, int rate, int bits, const std::vector<std::uint8_t>& data,
                              int blockAlign = -1) {
    std::vector<std::uint8_t> b;
    // RIFF numbers are little-endian, so the lowest byte goes first.
    auto put32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
    auto put16 = [&](std::uint16_t v) { b.push_back(v & 0xFF); b.push_back(v >> 8); };
    b.reserve(64 + data.size());
    auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i])); };
    tag("RIFF");
    put32(static_cast<std::uint32_t>(36 + data.size()));
    tag("WAVE");
    tag("fmt ");
    put32(16);
    put16(static_cast<std::uint16_t>(format));
    put16(static_cast<std::uint16_t>(channels));
    put32(static_cast<std::uint32_t>(rate));
    put32(static_cast<std::uint32_t>(rate * channels * bits / 8));
    put16(static_cast<std::uint16_t>(blockAlign >= 0 ? blockAlign : channels * bits / 8));
    put16(static_cast<std::uint16_t>(bits));
    tag("LIST");  // a chunk of another kind is skipped
    // Declares 3 bytes while 4 are written. A reader that skips just 3 lands on the padding byte
    // and misses the data chunk behind it.
    put32(3);
    for (char c : {'a', 'b', 'c', '\0'}) b.push_back(static_cast<std::uint8_t>(c));  // odd size: padded
    tag("data");
    put32(static_cast<std::uint32_t>(data.size()));
    for (auto v : data) b.push_back(v);
    return b;
}

}  // namespace

TEST(AudioClip, CreateChecksTheFormat) {
    test::TestWorld w;
    EXPECT_TRUE(AudioClip::create("ok", {0, 0, 0, 0}, 2, 44100));
    // Three samples do not divide into stereo frames.
    EXPECT_FALSE(AudioClip::create("odd", {0, 0, 0}, 2, 44100));
    EXPECT_FALSE(AudioClip::create("no channels", {0}, 0, 44100));
    EXPECT_FALSE(AudioClip::create("slow", {0}, 1, 10));
    EXPECT_TRUE(w.logContains("Audio clip 'odd' has an invalid format"));
    auto c = AudioClip::create("nan", {std::nanf(""), 0.5f}, 1, 8000);
    ASSERT_TRUE(c);
    // A value that is not a number is replaced by silence when the clip is made.
    EXPECT_EQ(c->data()[0], 0.0f);
    EXPECT_EQ(c->samples(), 2);
    EXPECT_FLOAT_EQ(c->length(), 2.0f / 8000.0f);
}

TEST(AudioClip, ALazyClipKnowsItsLengthAndMakesItsSamplesOnceOnFirstUse) {
    test::TestWorld w;
    // Atomic because either of the two threads below may be the one that runs the generator.
    std::atomic<int> made{0};
    auto c = AudioClip::createLazy("lazy", 3, 1, 8000, [&] {
        ++made;
        return std::vector<float>{0.25f, std::nanf(""), 0.5f, 0.75f};  // one too many, one not finite
    });
    ASSERT_TRUE(c);
    EXPECT_EQ(c->samples(), 3);
    EXPECT_FLOAT_EQ(c->length(), 3.0f / 8000.0f);
    EXPECT_EQ(made, 0) << "nothing computed before it is used";
    // Two threads reading at once get the same samples, made once.
    std::thread other([&] { EXPECT_EQ(c->data().size(), 3u); });
    // Races with the other thread for the first read. The join must come before the count is
    // checked, or that thread could still be reading.
    const auto& d = c->data();
    other.join();
    EXPECT_EQ(made, 1);
    // The fourth sample is cut off, as the clip was declared with 3 frames, and the one that is
    // not a number becomes 0.
    EXPECT_EQ(d, (std::vector<float>{0.25f, 0.0f, 0.5f}));
    // The same address shows that a later read returns the stored buffer, not a new one.
    EXPECT_EQ(c->data().data(), d.data());
    // Short of its frames: filled with silence.
    auto shortClip = AudioClip::createLazy("short", 2, 2, 8000, [] { return std::vector<float>{1.0f}; });
    ASSERT_TRUE(shortClip);
    // Two frames of two channels need four samples; the generator gave one, so three zeros follow.
    EXPECT_EQ(shortClip->data(), (std::vector<float>{1.0f, 0.0f, 0.0f, 0.0f}));
    EXPECT_FALSE(AudioClip::createLazy("bad", 4, 0, 8000, [] { return std::vector<float>{}; }));
    EXPECT_FALSE(AudioClip::createLazy("none", 4, 1, 8000, nullptr));
}

TEST(AudioClip, DecodesWaveFiles) {
    test::TestWorld w;
    // 16-bit stereo: two frames.
    auto c16 = AudioClip::fromWav("s16", wav(1, 2, 22050, 16, {0x00, 0x40, 0x00, 0xC0, 0xFF, 0x7F, 0x00, 0x80}));
    ASSERT_TRUE(c16);
    EXPECT_EQ(c16->channels(), 2);
    EXPECT_EQ(c16->frequency(), 22050);
    EXPECT_EQ(c16->samples(), 2);
    // The bytes 00 40 are 0x4000, and 16384 / 32768 = 0.5. In the same way 00 C0 is -16384, or
    // -0.5, and 00 80 is -32768, or -1.
    EXPECT_FLOAT_EQ(c16->data()[0], 0.5f);
    EXPECT_FLOAT_EQ(c16->data()[1], -0.5f);
    EXPECT_FLOAT_EQ(c16->data()[3], -1.0f);
    auto c8 = AudioClip::fromWav("u8", wav(1, 1, 8000, 8, {128, 192, 0}));
    ASSERT_TRUE(c8);
    // 8-bit samples are unsigned with silence at 128: (192 - 128) / 128 = 0.5, and 0 gives -1.
    EXPECT_FLOAT_EQ(c8->data()[1], 0.5f);
    EXPECT_FLOAT_EQ(c8->data()[2], -1.0f);
    auto c24 = AudioClip::fromWav("s24", wav(1, 1, 8000, 24, {0x00, 0x00, 0xC0}));
    ASSERT_TRUE(c24);
    // 0xC00000 must be sign-extended from 24 bits: -4194304 / 8388608 = -0.5.
    EXPECT_FLOAT_EQ(c24->data()[0], -0.5f);
    float f = 0.25f;
    std::vector<std::uint8_t> fb(4);
    std::memcpy(fb.data(), &f, 4);
    // Format 3 in the header means floating-point samples, where 1 means integer PCM.
    auto cf = AudioClip::fromWav("f32", wav(3, 1, 48000, 32, fb));
    ASSERT_TRUE(cf);
    EXPECT_FLOAT_EQ(cf->data()[0], 0.25f);

    struct Bad {
        const char* what;
        std::vector<std::uint8_t> bytes;
    };
    auto truncated = wav(1, 1, 8000, 16, {1, 2, 3, 4});
    // Leaves one of the four bytes that the data chunk still declares.
    truncated.resize(truncated.size() - 3);
    auto noData = wav(1, 1, 8000, 16, {});
    // With no samples the file ends in the data chunk's 8-byte header. Cutting that off leaves the
    // format and the skipped chunk alone.
    noData.resize(noData.size() - 8);
    // Each row pairs the expected reason with bytes that trigger it. Stereo 16-bit frames take 4
    // bytes, for example, so a declared block size of 3 contradicts the rest of the header.
    const Bad bad[] = {
        {"not a RIFF WAVE file", {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}},
        {"a chunk runs past the end of the file", truncated},
        {"no data chunk", noData},
        {"inconsistent block size", wav(1, 2, 8000, 16, {0, 0, 0, 0}, 3)},
        {"unsupported sample format", wav(2, 1, 8000, 4, {0})},
        {"unsupported channel count or sample rate", wav(1, 0, 8000, 16, {0, 0})},
    };
    for (const auto& b : bad) {
        // Each case must log its own message, so those of earlier cases are removed first.
        w.log().clear();
        EXPECT_FALSE(AudioClip::fromWav("bad", b.bytes)) << b.what;
        EXPECT_TRUE(w.logContains(std::string("Invalid WAV file 'bad': ") + b.what)) << b.what;
    }
}

TEST(AudioClip, LoadsWaveFilesAsResources) {
    test::TempDir dir;
    auto bytes = wav(1, 1, 8000, 16, {0x00, 0x40});
    std::filesystem::create_directories(dir / "Sounds");
    std::ofstream(dir / "Sounds" / "Beep.wav", std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                                         static_cast<std::streamsize>(bytes.size()));
    // The file roots are static and outlive the test, so they are saved here and put back at the
    // end.
    auto roots = Resources::fileRoots();
    Resources::addFileRoot(dir.path());
    AudioClip::registerFileLoader();
    {
        test::TestWorld w;
        // The name is given relative to a root and without its extension.
        auto* clip = Resources::load<AudioClip>("Sounds/Beep");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->samples(), 1);
        auto* g = w.create();
        auto* s = g->addComponent<AudioSource>();
        s->setClip(clip);  // resources hold clips shared, so a source can keep one
        EXPECT_EQ(s->clip(), clip);
    }
    Resources::setFileRoots(roots);
}

TEST(AudioPlayback, NullBackendFollowsTheFrameClock) {
    test::TestWorld w;
    auto* g = w.create("Horn");
    auto* s = g->addComponent<AudioSource>();
    s->setPlayOnAwake(false);
    s->setClip(constant(0.1f, 0.5f));
    EXPECT_EQ(AudioSystem::get().backend(), AudioBackend::Null);
    s->play();
    EXPECT_TRUE(s->isPlaying());
    w.stepSeconds(0.25);
    EXPECT_NEAR(s->time(), 0.25f, 0.02f);
    EXPECT_TRUE(s->isPlaying());
    s->pause();
    EXPECT_FALSE(s->isPlaying());
    // Pausing keeps the position, and half a second of frames must not move it.
    float at = s->time();
    w.stepSeconds(0.5);
    EXPECT_FLOAT_EQ(s->time(), at);
    s->unPause();
    Time::setTimeScale(0.0f);  // sound runs on real time, also while the game is paused
    // 0.25 s were played before the pause, so 0.3 s more runs past the end of the 0.5 s clip. The
    // source stops and its voice is given back.
    w.stepSeconds(0.3);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::get().voiceCount(), 0);
    Time::setTimeScale(1.0f);

    // Looping keeps playing and wraps its time.
    s->setLoop(true);
    s->play();
    // 1.2 s in a 0.5 s loop is two full passes and 0.2 s.
    w.stepSeconds(1.2);
    EXPECT_TRUE(s->isPlaying());
    EXPECT_NEAR(s->time(), 0.2f, 0.03f);
    // Starting from a set time.
    s->stop();
    s->setTime(0.4f);
    EXPECT_NEAR(s->time(), 0.4f, 1e-4f);
    s->setLoop(false);
    // play() starts from the time set while stopped: 0.4 + 0.15 s is beyond the end, whereas from
    // 0 the source would still be playing.
    s->play();
    w.stepSeconds(0.15);
    EXPECT_FALSE(s->isPlaying());
}

TEST(AudioPlayback, EnableDisableAndDestroy) {
    test::TestWorld w;
    auto* g = w.create("Ambience");
    // Inactive before the source is added, so that play on awake cannot start it yet.
    g->setActive(false);
    auto* s = g->addComponent<AudioSource>();
    s->setClip(constant(0.1f, 1.0f));
    s->setLoop(true);
    s->play();  // inactive: refused
    EXPECT_FALSE(s->isPlaying());
    EXPECT_TRUE(w.logContains("Cannot play a disabled audio source on 'Ambience'"));
    g->setActive(true);  // plays on enable
    EXPECT_TRUE(s->isPlaying());
    g->setActive(false);
    EXPECT_FALSE(s->isPlaying());
    EXPECT_EQ(AudioSystem::get().voiceCount(), 0);
    g->setActive(true);
    s->playOneShot(constant(0.2f, 0.1f), 0.5f);
    // The loop and the one-shot each hold a voice, though both belong to one source.
    EXPECT_EQ(AudioSystem::get().voiceCount(), 2);
    auto* copy = instantiate(g);
    EXPECT_TRUE(copy->getComponent<AudioSource>()->isPlaying());  // its own voice
    // Copying the object adds one voice: the copy starts the loop, but the one-shot still sounding
    // is not duplicated.
    EXPECT_EQ(AudioSystem::get().voiceCount(), 3);
    destroy(g);
    w.step();
    // Both voices of the destroyed object are gone after the step, and the copy's is left.
    EXPECT_EQ(AudioSystem::get().voiceCount(), 1);
    w.stepSeconds(0.2);
    EXPECT_TRUE(copy->getComponent<AudioSource>()->isPlaying());
}

TEST_F(AudioMixing, PitchChangesThePlaybackRate) {
    auto* s = source(tone(1000.0f, 1.0f));
    s->play();
    w.step();
    // Positions are compared from here on, so whatever the step itself did to the playback
    // position does not count.
    int at1 = s->timeSamples();
    auto base = audio.renderOffline(9600);
    int moved1 = s->timeSamples() - at1;
    s->setPitch(2.0f);
    w.step();
    int at2 = s->timeSamples();
    auto fast = audio.renderOffline(9600);
    int moved2 = s->timeSamples() - at2;
    // At pitch 1 the clip and the output share one rate, so 9600 rendered frames, or 0.2 s, move
    // the position by exactly 9600. The three renders advance about 33600 frames in all, less than
    // the clip's one second, so the loop never wraps between two readings.
    EXPECT_EQ(moved1, 9600);
    EXPECT_NEAR(moved2, 19200, 2);
    EXPECT_NEAR(zeroCrossings(base), 2 * 1000 * 0.2, 4);
    EXPECT_NEAR(zeroCrossings(fast), 2 * 2000 * 0.2, 4);  // an octave up
    s->setPitch(0.5f);
    w.step();
    int at3 = s->timeSamples();
    audio.renderOffline(9600);
    EXPECT_NEAR(s->timeSamples() - at3, 4800, 2);
}

TEST_F(AudioMixing, MixerVolumeInDecibels) {
    auto mixer = AudioMixer::create("Main");
    auto* s = source(constant(0.5f, 1.0f));
    s->setOutputAudioMixerGroup(mixer->master());
    s->play();
    auto out = audio.renderOffline(4096);
    EXPECT_NEAR(rms(out, 0), 0.5f, 1e-4f);
    EXPECT_NEAR(rms(out, 1), 0.5f, 1e-4f);

    EXPECT_TRUE(mixer->setFloat("Volume", -6.0f));
    out = audio.renderOffline(4096);
    // -6 dB is a factor of about 0.501, which brings 0.5 down to about 0.251.
    EXPECT_NEAR(rms(out, 0), 0.5f * std::pow(10.0f, -6.0f / 20.0f), 1e-3f);
    float v = 0;
    EXPECT_TRUE(mixer->getFloat("Volume", v));
    EXPECT_FLOAT_EQ(v, -6.0f);

    // A child group's volume stacks on its parent's.
    auto engine = mixer->addGroup("Engine");
    engine->setVolumeDb(-6.0f);
    s->setOutputAudioMixerGroup(engine);
    out = audio.renderOffline(4096);
    // The master is still at -6 dB, so the two groups together give -12 dB, a factor of about
    // 0.251.
    EXPECT_NEAR(rms(out, 0), 0.5f * std::pow(10.0f, -12.0f / 20.0f), 1e-3f);
    EXPECT_EQ(engine->audioMixer(), mixer);
    EXPECT_EQ(mixer->findGroup("Engine"), engine);
    // A name that is taken gives a null pointer instead of the existing group.
    EXPECT_FALSE(mixer->addGroup("Engine"));

    EXPECT_TRUE(mixer->setFloat("Volume", -80.0f));  // silence
    out = audio.renderOffline(4096);
    // By the decibel formula -80 would still leave a factor of 0.0001. The exact zero shows that
    // this setting mutes.
    EXPECT_EQ(rms(out, 0), 0.0f);
    EXPECT_TRUE(mixer->clearFloat("Volume"));
    EXPECT_TRUE(mixer->getFloat("Volume", v));
    // Clearing brings the parameter back to 0 dB, which is full level.
    EXPECT_FLOAT_EQ(v, 0.0f);
    EXPECT_FALSE(mixer->setFloat("Nope", 1.0f));
    EXPECT_FALSE(mixer->getFloat("Nope", v));

    AudioListener::setVolume(0.5f);
    // Without a group the mixer has no part in the level, which is now 0.5 × 0.5 from the
    // listener's volume.
    s->setOutputAudioMixerGroup(nullptr);
    out = audio.renderOffline(4096);
    EXPECT_NEAR(rms(out, 0), 0.25f, 1e-4f);
    AudioListener::setPause(true);
    int at = s->timeSamples();
    out = audio.renderOffline(4096);
    EXPECT_EQ(rms(out, 0), 0.0f);
    EXPECT_EQ(s->timeSamples(), at);  // paused sounds do not move on
}

TEST_F(AudioMixing, CutoffRemovesEnergyAboveIt) {
    auto mixer = AudioMixer::create("Main");
    // Plays a new tone through the master group at the given cutoff and returns its level. The
    // source is stopped afterwards because a looping one would add to the next measurement. The
    // start of the render, where the filter is still settling, is left out by rms().
    auto measure = [&](float hz, float cutoff) {
        auto* s = source(tone(hz, 1.0f));
        s->setOutputAudioMixerGroup(mixer->master());
        mixer->setFloat("Cutoff", cutoff);
        s->play();
        float r = rms(audio.renderOffline(16384), 0);
        s->stop();
        return r;
    };
    const float open = 0.5f / std::sqrt(2.0f);
    EXPECT_NEAR(measure(8000.0f, 22000.0f), open, 0.01f);  // the open filter lets it pass
    float below = measure(200.0f, 1000.0f);
    float above = measure(8000.0f, 1000.0f);
    EXPECT_NEAR(below, open, 0.02f);
    // Three octaves above a two-pole cutoff: about -36 dB.
    EXPECT_LT(20.0f * std::log10(above / open), -30.0f);
    float mid = measure(2000.0f, 1000.0f);
    // One octave above the cutoff, a two-pole filter leaves about a quarter of the level.
    EXPECT_LT(mid, 0.35f * open);
    EXPECT_GT(mid, above);
}

TEST_F(AudioMixing, DistanceAttenuationAndPan) {
    auto* ears = w.create("Camera");
    ears->addComponent<AudioListener>();
    auto* s = source(constant(0.5f, 1.0f));
    // A blend of 1 is fully spatial: the level then depends on the distance to the listener at the
    // origin.
    s->setSpatialBlend(1.0f);
    s->setMinDistance(1.0f);
    s->setMaxDistance(20.0f);
    s->play();
    // Moves the source, steps the world so the mixer learns the new position, and returns the left
    // and right levels of a new render.
    auto level = [&](Vector3 at) {
        s->transform()->setPosition(at);
        w.step();
        auto out = audio.renderOffline(4096);
        return std::pair{rms(out, 0), rms(out, 1)};
    };
    // Straight ahead: both ears alike, 1/d beyond the minimum distance, constant beyond the maximum.
    auto [l10, r10] = level({0, 0, 10});
    // 0.5 × 1 / 10 = 0.05, the minimum distance divided by the actual one.
    EXPECT_NEAR(l10, 0.05f, 1e-3f);
    EXPECT_NEAR(r10, 0.05f, 1e-3f);
    // Closer than the minimum distance the level stays full.
    EXPECT_NEAR(level({0, 0, 0.5f}).first, 0.5f, 1e-3f);
    EXPECT_NEAR(level({0, 0, 40}).first, 0.5f / 20.0f, 1e-3f);
    s->setRolloffMode(AudioRolloffMode::Linear);
    // Linear rolloff falls from 1 at the minimum to 0 at the maximum distance: (20 - 10.5) / (20 -
    // 1) = 0.5.
    EXPECT_NEAR(level({0, 0, 10.5f}).first, 0.5f * 0.5f, 1e-3f);
    EXPECT_NEAR(level({0, 0, 25}).first, 0.0f, 1e-4f);
    // To the right: heard in the right ear only; turning the listener round swaps the ears.
    s->setRolloffMode(AudioRolloffMode::Logarithmic);
    auto [lr, rr] = level({5, 0, 0});
    EXPECT_NEAR(lr, 0.0f, 1e-3f);
    // At 5 units the level is 0.5 / 5, and none of it reaches the left ear.
    EXPECT_NEAR(rr, 0.1f, 1e-3f);
    ears->transform()->setRotation(Quaternion::euler(0, 180, 0));
    auto [lt, rt] = level({5, 0, 0});
    EXPECT_NEAR(lt, 0.1f, 1e-3f);
    EXPECT_NEAR(rt, 0.0f, 1e-3f);
    // A half 2-D source keeps half its level whatever the distance.
    s->setSpatialBlend(0.5f);
    // The flat half gives 0.5 × 0.5 = 0.25. The spatial half is held at the maximum distance of
    // 20, which adds 0.25 / 20.
    EXPECT_NEAR(level({0, 0, 1000}).first, 0.25f + 0.25f / 20.0f, 1e-3f);
}

TEST_F(AudioMixing, MixingThreadAndFrameThreadShareVoicesSafely) {
    auto mixer = AudioMixer::create("Main");
    auto clip = tone(440.0f, 0.05f);
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 8; ++i) {
        auto* s = source(clip, i % 2 == 0);
        // Sources 0, 3 and 6 get groups of their own and the others share the master. The index
        // keeps the names distinct, as a repeated name would give null.
        s->setOutputAudioMixerGroup(i % 3 ? mixer->master() : mixer->addGroup("G" + std::to_string(i)));
        s->setSpatialBlend(0.5f);
        sources.push_back(s);
    }
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    // Mixes blocks of 512 stereo frames without pause while the main thread changes the same
    // sources and groups. The buffer belongs to this thread; the two atomics are how the test
    // talks to it.
    std::thread mixing([&] {
        std::vector<float> buf(512 * 2);
        while (!stop.load()) {
            audio.mix(buf.data(), 512);
            blocks.fetch_add(1);
        }
    });
    for (int frame = 0; frame < 200; ++frame) {
        // Takes the sources in turn. The strides of 3, 7 and 5 against 8 sources vary which of
        // them is started, stopped or re-pitched, with pitches from 0.5 to 2.0.
        auto* s = sources[static_cast<size_t>(frame) % sources.size()];
        if (frame % 3 == 0) s->play();
        if (frame % 7 == 0) s->stop();
        if (frame % 5 == 0) s->setPitch(0.5f + (frame % 4) * 0.5f);
        s->transform()->setPosition(Vector3(static_cast<float>(frame % 10), 0, 1));
        mixer->setFloat("Cutoff", 500.0f + 100.0f * (frame % 50));
        mixer->setFloat("Volume", -static_cast<float>(frame % 30));
        (void)s->isPlaying();
        (void)s->time();
        w.step();
    }
    while (blocks.load() < 20) std::this_thread::yield();
    // Set after at least 20 blocks were mixed, so the test cannot pass without the mixing thread
    // having run.
    stop = true;
    // The thread must have ended before the test leaves, since it uses the flag and the counter by
    // reference.
    mixing.join();
    for (auto* s : sources) destroy(s->gameObject());
    w.step();
    // With the sources destroyed and one step done, no voice may be left over from all the
    // starting and stopping.
    EXPECT_EQ(audio.voiceCount(), 0);
}

TEST(AudioDevice, MixesOnTheDevicesThread) {
    // SDL's dummy driver runs a real mixing thread without sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    test::TestWorld w;
    auto& audio = AudioSystem::get();
    // A system without the dummy driver skips the test rather than failing it.
    if (!audio.openDevice()) GTEST_SKIP() << "no SDL dummy audio driver";
    EXPECT_EQ(audio.backend(), AudioBackend::Device);
    auto* g = w.create("Loop");
    auto* s = g->addComponent<AudioSource>();
    s->setClip(tone(440.0f, 0.5f));
    s->setLoop(true);
    s->play();
    auto start = std::chrono::steady_clock::now();
    // The device's thread moves the position in its own time, so the test polls. It ends as soon
    // as the position leaves 0, and gives up after 30 s on a steady clock.
    while (s->timeSamples() == 0 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
        w.step();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_GT(s->timeSamples(), 0);
    // Closing the device puts the system back on the null backend, the state the other tests
    // expect.
    audio.closeDevice();
    EXPECT_EQ(audio.backend(), AudioBackend::Null);
    unsetenv("SDL_AUDIODRIVER");
}
