/*
 * Mixes all playing voices into interleaved stereo floats. The frame side creates and destroys
 * voices, and syncSources copies each source's settings and position-based gains into them; mix()
 * then renders the voices into their groups and the groups into the output. What calls mix()
 * depends on the backend: the SDL callback for a device, renderOffline for offline use, and
 * endFrame with no output buffer for Null, so that sounds still progress and end. mutex_ guards
 * voices_ between the two sides, while sources_ and listeners_ are used without it and belong to
 * the frame side.
 */
#include "engine/audio/AudioSystem.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioMixer.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"

namespace engine {

namespace {

// The bottom of the range is true silence, not the 0.0001 the formula gives for -80 dB. Otherwise
// 20 dB is a factor of 10: +20 dB gives 10 and -20 dB gives 0.1.
float dbToGain(float db) { return db <= AudioMixerGroup::kSilentDb ? 0.0f : std::pow(10.0f, db / 20.0f); }

// Two-pole low-pass (a Butterworth biquad): -12 dB per octave above the cutoff.
void designLowPass(AudioMixerGroup::Dsp& d, float hz, int rate) {
    // Close to half the sample rate the filter is bypassed. At 48000 Hz the limit is 21600, so a
    // cutoff of 21800 counts as open.
    const float nyquistSafe = 0.45f * static_cast<float>(rate);
    d.filtering = hz < AudioMixerGroup::kOpenCutoffHz && hz < nyquistSafe;
    if (!d.filtering) {
        // Clears the history, so that a filter switched on again later does not start with remains
        // of old sound.
        d.z1[0] = d.z1[1] = d.z2[0] = d.z2[1] = 0.0f;
    } else {
        const double w0 = 2.0 * 3.14159265358979323846 * hz / rate;
        const double cw = std::cos(w0), alpha = std::sin(w0) / (2.0 * 0.70710678);
        const double a0 = 1.0 + alpha;
        // The coefficients are divided by a0 so that filter() needs no division, and they pass the
        // lowest frequencies at a gain of 1.
        d.b0 = static_cast<float>((1.0 - cw) / 2.0 / a0);
        d.b1 = static_cast<float>((1.0 - cw) / a0);
        d.b2 = d.b0;
        d.a1 = static_cast<float>(-2.0 * cw / a0);
        d.a2 = static_cast<float>((1.0 - alpha) / a0);
    }
    d.designedHz = hz;
    d.designedRate = rate;
}

void filter(AudioMixerGroup::Dsp& d, float* buf, int frames) {
    for (int c = 0; c < 2; ++c) {
        // Each channel has its own history, carried in Dsp from block to block; starting from zero
        // each time would click at the block borders.
        float z1 = d.z1[c], z2 = d.z2[c];
        for (int i = 0; i < frames; ++i) {
            float x = buf[2 * i + c];
            float y = d.b0 * x + z1;
            z1 = d.b1 * x - d.a1 * y + z2;
            z2 = d.b2 * x - d.a2 * y;
            buf[2 * i + c] = y;
        }
        // Denormals would slow the mixer to a crawl on silence.
        d.z1[c] = std::fabs(z1) < 1e-20f ? 0.0f : z1;
        d.z2[c] = std::fabs(z2) < 1e-20f ? 0.0f : z2;
    }
}

}  // namespace

AudioSystem::AudioSystem() {
    // Reserved up front so that mixing seldom has to allocate on the audio thread.
    order_.reserve(kMaxAudibleVoices * 2);
    groups_.reserve(16);
}

AudioSystem::~AudioSystem() { shutdown(); }

AudioSystem* AudioSystem::find() {
    // Returns null instead of requiring a runtime, which suits teardown, when sources and
    // listeners may outlive the system.
    Runtime* rt = Runtime::currentOrNull();
    return rt ? rt->findSystem<AudioSystem>() : nullptr;
}

AudioSystem& AudioSystem::get() { return Runtime::current().system<AudioSystem>(); }

void AudioSystem::shutdown() {
    // The device goes first, so no callback is running when the voices are cleared. It must be
    // closed without holding mutex_: closing waits for the callback, which may itself be waiting
    // for that lock in mix().
    closeDevice();
    std::lock_guard lock(mutex_);
    voices_.clear();
}

void AudioSystem::beginFrame() {
    // A window means a desktop run with someone listening; headless runs never open a device.
    if (backend_ == AudioBackend::Null && !deviceTried_ && SDL_WasInit(SDL_INIT_VIDEO)) {
        // Set before the attempt, so that a machine without audio output gets one try and one
        // warning, not one per frame.
        deviceTried_ = true;
        openDevice();
    }
}

bool AudioSystem::openDevice() {
    if (backend_ == AudioBackend::Device) return true;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            Log::warning("No audio output: ", SDL_GetError());
            return false;
        }
        // Remembers that the subsystem was started here; closeDevice leaves it running when
        // someone else started it.
        sdlAudioInit_ = true;
    }
    SDL_AudioSpec want{}, have{};
    want.freq = kDefaultSampleRate;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &AudioSystem::sdlCallback;
    want.userdata = this;
    // Only the frequency may differ from the request. SDL converts format and channel count
    // itself, so mix() can rely on stereo floats.
    SDL_AudioDeviceID dev = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (dev == 0) {
        Log::warning("No audio output: ", SDL_GetError());
        if (sdlAudioInit_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
        return false;
    }
    // Stored before the device is unpaused below, because the first callback already computes its
    // steps from this rate.
    sampleRate_.store(have.freq, std::memory_order_relaxed);
    device_ = dev;
    backend_ = AudioBackend::Device;
    Log::info("Audio output: ", have.freq, " Hz, ", SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?");
    SDL_PauseAudioDevice(dev, 0);
    return true;
}

void AudioSystem::closeDevice() {
    if (device_) {
        SDL_CloseAudioDevice(device_);  // returns once the mixing thread has stopped
        device_ = 0;
        backend_ = AudioBackend::Null;
    }
    if (sdlAudioInit_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        sdlAudioInit_ = false;
    }
}

void AudioSystem::setOffline(bool offline) {
    if (offline) {
        closeDevice();
        backend_ = AudioBackend::Offline;
        // Keeps beginFrame from opening a device, also after offline mode is left again; the
        // backend then returns to Null and endFrame moves the clocks.
        deviceTried_ = true;
    } else if (backend_ == AudioBackend::Offline) {
        backend_ = AudioBackend::Null;
    }
}

void AudioSystem::sdlCallback(void* self, std::uint8_t* stream, int len) {
    // SDL counts bytes, and a stereo float frame takes 8: a length of 8192 is 1024 frames.
    static_cast<AudioSystem*>(self)->mix(reinterpret_cast<float*>(stream), len / static_cast<int>(2 * sizeof(float)));
}

std::vector<float> AudioSystem::renderOffline(int frames) {
    frames = std::max(frames, 0);
    // Brings the voices up to date with their sources first, as no frame may have passed since the
    // last change.
    syncSources();
    std::vector<float> out(static_cast<size_t>(frames) * 2);
    // Blocks of the size a device asks for, so parameter ramps behave as they do live.
    for (int done = 0; done < frames; done += 1024) mix(out.data() + 2 * done, std::min(1024, frames - done));
    return out;
}

void AudioSystem::render() { syncSources(); }

void AudioSystem::endFrame() {
    if (backend_ != AudioBackend::Null) return;
    // The fraction of a frame is carried over so that the clock does not drift. At 48000 Hz,
    // 0.0201 s wants 964.8 frames: 964 are mixed now and 0.8 is added next time.
    double want = Time::unscaledDeltaTime() * sampleRate() + nullCarry_;
    int frames = static_cast<int>(want);
    nullCarry_ = want - frames;
    if (frames > 0) mix(nullptr, frames);
}

void AudioSystem::setMasterVolume(float v) { masterVolume_.store(std::clamp(v, 0.0f, 1.0f), std::memory_order_relaxed); }
void AudioSystem::setPaused(bool p) { paused_.store(p, std::memory_order_relaxed); }

int AudioSystem::createVoice(std::shared_ptr<const AudioClip> clip, const VoiceParams& params, double startFrame) {
    if (!clip) return 0;
    clip->prepare();  // here rather than on the mixer thread
    std::lock_guard lock(mutex_);
    int id = nextVoice_++;
    // Ids restart at 1 because 0 stands for no voice.
    if (nextVoice_ <= 0) nextVoice_ = 1;
    Voice& v = voices_[id];
    v.clip = std::move(clip);
    v.params = params;
    // Starting exactly at the end is allowed: a looping voice wraps to the beginning and any other
    // finishes in its first block.
    v.position = std::clamp(startFrame, 0.0, static_cast<double>(v.clip->samples()));
    return id;
}

void AudioSystem::destroyVoice(int id) {
    if (!id) return;
    Voice doomed;
    {
        std::lock_guard lock(mutex_);
        auto it = voices_.find(id);
        if (it == voices_.end()) return;
        doomed = std::move(it->second);  // its clip is released outside the lock
        voices_.erase(it);
    }
}

bool AudioSystem::voiceAlive(int id) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    return it != voices_.end() && !it->second.finished;
}

double AudioSystem::voicePosition(int id) const {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    return it == voices_.end() ? 0.0 : it->second.position;
}

void AudioSystem::setVoicePosition(int id, double frame) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it == voices_.end()) return;
    it->second.position = std::clamp(frame, 0.0, static_cast<double>(it->second.clip->samples()));
    // A voice that ran out but has not been collected by syncSources yet plays on from the new
    // position.
    it->second.finished = false;
}

void AudioSystem::setVoicePaused(int id, bool paused) {
    std::lock_guard lock(mutex_);
    auto it = voices_.find(id);
    if (it != voices_.end()) it->second.params.paused = paused;
}

int AudioSystem::voiceCount() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(voices_.size());
}

void AudioSystem::addSource(AudioSource* s) {
    if (std::find(sources_.begin(), sources_.end(), s) == sources_.end()) sources_.push_back(s);
}

void AudioSystem::removeSource(AudioSource* s) { std::erase(sources_, s); }

void AudioSystem::addListener(AudioListener* l) {
    // Erasing first keeps each listener in the list once and moves one that is enabled again to
    // the back, so the order is that of enabling.
    std::erase(listeners_, l);
    listeners_.push_back(l);
}

void AudioSystem::removeListener(AudioListener* l) { std::erase(listeners_, l); }

void AudioSystem::syncSources() {
    Vector3 lp;
    Quaternion lr = Quaternion::identity();
    if (AudioListener* l = listener()) {
        lp = l->transform()->position();
        lr = l->transform()->rotation();
    }
    const Quaternion inv = lr.inverse();

    struct Update {
        AudioSource* source;
        VoiceParams params;
    };
    // Everything that needs transforms or source fields is worked out before the lock is taken,
    // which keeps the mixer thread's wait short.
    std::vector<Update> updates;
    updates.reserve(sources_.size());
    for (AudioSource* s : sources_) {
        if (!s->voice_ && s->oneShots_.empty()) continue;
        VoiceParams p;
        p.pitch = s->pitch_;
        p.loop = s->loop_;
        p.paused = s->paused_;
        p.priority = s->priority_;
        p.group = s->group_;
        float vol = s->mute_ ? 0.0f : s->volume_;
        float blend = s->spatialBlend_;
        float g2 = vol * (1.0f - blend);
        float gl = 0.0f, gr = 0.0f;
        if (blend > 0.0f) {
            Vector3 rel = s->transform()->position() - lp;
            float d = rel.magnitude();
            float g3 = vol * blend * s->attenuation(d);
            // In the listener's own space x / d runs from -1 at the left to 1 at the right. Almost
            // on top of the listener the direction means nothing, so the sound is centred.
            float pan = d > 1e-4f ? std::clamp((inv * rel).x / d, -1.0f, 1.0f) : 0.0f;
            // A balance law: the near side keeps full level, the far one falls to silence at the side.
            float theta = (pan + 1.0f) * 0.25f * 3.14159265f;
            // Centred, both factors are 1. At pan 0.5 theta is 1.178, which gives 0.54 on the left
            // and 1.31, capped to 1, on the right.
            gl = g3 * std::min(1.0f, 1.41421356f * std::cos(theta));
            gr = g3 * std::min(1.0f, 1.41421356f * std::sin(theta));
        }
        p.gain2dL = p.gain2dR = g2;
        p.gain3dL = gl;
        p.gain3dR = gr;
        updates.push_back({s, std::move(p)});
    }

    std::vector<AudioSource*> ended;
    std::vector<Voice> released;  // freed outside the lock
    {
        std::lock_guard lock(mutex_);
        for (auto& u : updates) {
            AudioSource* s = u.source;
            if (s->voice_) {
                auto it = voices_.find(s->voice_);
                if (it == voices_.end() || it->second.finished) {
                    if (it != voices_.end()) {
                        // Moved out so that dropping what may be the last reference to a clip does
                        // not happen while the mixer thread waits.
                        released.push_back(std::move(it->second));
                        voices_.erase(it);
                    }
                    ended.push_back(s);
                } else {
                    it->second.params = u.params;
                }
            }
            // Runs backwards so that erasing an entry does not shift those still to be visited.
            for (size_t i = s->oneShots_.size(); i-- > 0;) {
                auto it = voices_.find(s->oneShots_[i].voice);
                if (it == voices_.end() || it->second.finished) {
                    if (it != voices_.end()) {
                        released.push_back(std::move(it->second));
                        voices_.erase(it);
                    }
                    s->oneShots_.erase(s->oneShots_.begin() + static_cast<long>(i));
                    continue;
                }
                // A one-shot follows its source's pitch, pause state, group and position, but does
                // not loop and has its own scale on top.
                VoiceParams p = u.params;
                float k = s->oneShots_[i].scale;
                p.loop = false;
                p.gain2dL *= k;
                p.gain2dR *= k;
                p.gain3dL *= k;
                p.gain3dR *= k;
                it->second.params = p;
            }
        }
    }
    for (AudioSource* s : ended) s->ended();
}

void AudioSystem::renderVoice(Voice& v, float* dst, int frames, int rate) {
    const AudioClip& clip = *v.clip;
    const int n = clip.samples();
    if (n == 0) {
        v.finished = true;
        return;
    }
    // Clip frames per output frame: a 22050 Hz clip at pitch 2 on a 44100 Hz output moves by
    // exactly 1. Pitch 0 holds the position.
    const double step = static_cast<double>(v.params.pitch) * clip.frequency() / rate;
    const double len = n;
    // With no destination only the clock advances. A loop of 1000 frames at 990 that moves by 30
    // lands on 20.
    if (!dst) {
        v.position += step * frames;
        if (v.position >= len) {
            if (v.params.loop) v.position = std::fmod(v.position, len);
            else {
                v.position = len;
                v.finished = true;
            }
        }
        return;
    }
    const float target[4] = {v.params.gain2dL, v.params.gain2dR, v.params.gain3dL, v.params.gain3dR};
    // A negative value marks a voice not rendered to a buffer before; it starts at its target
    // level instead of ramping.
    if (v.applied[0] < 0.0f) std::copy(target, target + 4, v.applied);
    float g[4], dg[4];
    for (int k = 0; k < 4; ++k) {
        g[k] = v.applied[k];
        // Gains move in a straight line over the block, since a jump would click. From 0.2 to 1.0
        // in 1024 frames each step is about 0.0008.
        dg[k] = (target[k] - g[k]) / static_cast<float>(frames);
    }
    const float* d = clip.data().data();
    const int ch = clip.channels();
    double pos = v.position;
    for (int i = 0; i < frames; ++i) {
        if (pos >= len) {
            if (!v.params.loop) {
                v.finished = true;
                pos = len;
                break;
            }
            pos = std::fmod(pos, len);
        }
        int i0 = static_cast<int>(pos);
        float f = static_cast<float>(pos - i0);
        // The last frame has no successor: a loop blends into frame 0, anything else holds its
        // final value.
        int i1 = i0 + 1 < n ? i0 + 1 : (v.params.loop ? 0 : i0);
        const float* a = d + static_cast<size_t>(i0) * ch;
        const float* b = d + static_cast<size_t>(i1) * ch;
        float l = a[0] + (b[0] - a[0]) * f;
        float r = ch > 1 ? a[1] + (b[1] - a[1]) * f : l;
        // The 3-D part uses the mono sum, so that panning alone decides the sides, while the 2-D
        // part keeps the clip's own stereo image.
        float m = ch > 1 ? 0.5f * (l + r) : l;
        for (int k = 0; k < 4; ++k) g[k] += dg[k];
        dst[2 * i] += l * g[0] + m * g[2];
        dst[2 * i + 1] += r * g[1] + m * g[3];
        pos += step;
    }
    v.position = pos;
    // Storing the target rather than the summed g keeps rounding errors from building up over the
    // blocks.
    std::copy(target, target + 4, v.applied);
}

void AudioSystem::mix(float* out, int frames) {
    if (frames <= 0) return;
    // Done before the pause check, so that a paused system hands out silence and not whatever the
    // buffer held.
    if (out) std::fill(out, out + 2 * frames, 0.0f);
    std::lock_guard lock(mutex_);
    if (paused_.load(std::memory_order_relaxed)) return;
    const int rate = sampleRate();

    order_.clear();
    // order_ points into voices_, which is sound only because the lock is held to the end of the
    // block; the list is rebuilt each time.
    for (auto& [id, v] : voices_)
        if (!v.finished && !v.params.paused) {
            v.audibility = std::max(v.params.gain2dL, v.params.gain2dR) + std::max(v.params.gain3dL, v.params.gain3dR);
            order_.push_back(&v);
        }
    if (static_cast<int>(order_.size()) > kMaxAudibleVoices) {
        std::stable_sort(order_.begin(), order_.end(), [](const Voice* a, const Voice* b) {
            // A lower number wins however quiet the voice is, and loudness decides between equals.
            // Without too many voices the order does not matter and the sort is skipped.
            if (a->params.priority != b->params.priority) return a->params.priority < b->params.priority;
            return a->audibility > b->audibility;
        });
    }
    if (!out) {
        for (Voice* v : order_) renderVoice(*v, nullptr, frames, rate);
        return;
    }

    // The groups in use this block, deepest first, each with an empty buffer.
    groups_.clear();
    for (size_t i = 0; i < order_.size() && static_cast<int>(i) < kMaxAudibleVoices; ++i)
        for (AudioMixerGroup* g = order_[i]->params.group.get(); g && !g->dsp().inUse; g = g->parent()) {
            g->dsp().inUse = true;
            groups_.push_back(g);
        }
    for (AudioMixerGroup* g : groups_) {
        auto& d = g->dsp();
        d.depth = 0;
        for (AudioMixerGroup* p = g->parent(); p; p = p->parent()) ++d.depth;
        d.buffer.assign(static_cast<size_t>(frames) * 2, 0.0f);
    }
    // Children have to be finished before their parent is filtered and passed on: a group at depth
    // 2 adds into depth 1, that into the master at depth 0, and the master into the output.
    std::sort(groups_.begin(), groups_.end(),
              [](AudioMixerGroup* a, AudioMixerGroup* b) { return a->dsp().depth > b->dsp().depth; });

    for (size_t i = 0; i < order_.size(); ++i) {
        Voice* v = order_[i];
        if (static_cast<int>(i) >= kMaxAudibleVoices) {
            renderVoice(*v, nullptr, frames, rate);  // not heard, still moving on
            continue;
        }
        AudioMixerGroup* g = v->params.group.get();
        // A voice without a group goes straight to the output and skips every mixer's settings.
        renderVoice(*v, g ? g->dsp().buffer.data() : out, frames, rate);
    }

    for (AudioMixerGroup* g : groups_) {
        auto& d = g->dsp();
        d.inUse = false;
        float hz = g->cutoffHz();
        // The coefficients need trigonometry, so they are recomputed only when the cutoff or the
        // output rate has changed.
        if (hz != d.designedHz || rate != d.designedRate) designLowPass(d, hz, rate);
        if (d.filtering) filter(d, d.buffer.data(), frames);
        float gain = dbToGain(g->volumeDb());
        // As with voices, the first block starts at the set level and later changes ramp across
        // one block.
        if (d.appliedGain < 0.0f) d.appliedGain = gain;
        float gv = d.appliedGain, dg = (gain - gv) / static_cast<float>(frames);
        float* dst = g->parent() ? g->parent()->dsp().buffer.data() : out;
        for (int i = 0; i < frames; ++i) {
            gv += dg;
            dst[2 * i] += d.buffer[2 * i] * gv;
            dst[2 * i + 1] += d.buffer[2 * i + 1] * gv;
        }
        d.appliedGain = gain;
    }

    const float master = masterVolume();
    // Clamping comes after the master volume: a sum of 1.4 at volume 0.5 leaves as 0.7, but at
    // volume 1 it is cut to 1.
    for (int i = 0; i < 2 * frames; ++i) out[i] = std::clamp(out[i] * master, -1.0f, 1.0f);
}

}  // namespace engine
