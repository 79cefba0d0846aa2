/*
 * Carries out voice calls on OpenAL sources. At turns a voice handle into its source and throws
 * for a handle not in use; SetClip attaches the buffer that BufferFor finds or uploads. Each voice
 * shares ownership of its clip, and that is how a buffer is known to be needed. Update has to be
 * called regularly: it frees the buffers of clips that are gone and, in loopback mode, is what
 * moves playback forward.
 */
#include "engine/audio/OpenALAudioBackend.h"

#ifdef __EMSCRIPTEN__
// The browser's OpenAL (over WebAudio) has no extensions: no loopback rendering there.
#include <AL/al.h>
#include <AL/alc.h>
#else
#include <AL/alext.h>
#endif

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Exception.h"

namespace Engine {

namespace {

// Logs and clears a pending OpenAL error; playback problems are not worth a crash.
void CheckAl(const char* what) {
    const ALenum error = alGetError();
    if (error != AL_NO_ERROR)
        Debug::LogError(std::string("OpenAL error in ") + what + ": " + std::to_string(error));
}

// A clip of more than two channels, folded down to mono.
std::vector<std::int16_t> FoldedToMono(const AudioClip& clip) {
    const auto& pcm = clip.pcm();
    const auto channels = static_cast<std::size_t>(clip.channels());
    std::vector<std::int16_t> out;
    out.reserve(clip.samples());
    for (std::size_t f = 0; f < clip.samples(); ++f) {
        float sum = 0;
        for (std::size_t c = 0; c < channels; ++c)
            sum += static_cast<float>(pcm[f * channels + c]) / 32767.0f;
        // Averaging keeps the result in range where a plain sum could clip: 32767, 0 and 0 in
        // three channels average to a third and are kept as 10922.
        out.push_back(AudioClip::ToPcm(sum / static_cast<float>(channels)));
    }
    return out;
}

}  // namespace

OpenALAudioBackend::OpenALAudioBackend(Mode mode) : mode_(mode) {
    if (mode_ == Mode::Device) {
        device_ = alcOpenDevice(nullptr);
        if (!device_) throw Exception("can't open an audio output device");
        context_ = alcCreateContext(device_, nullptr);
    } else {
#ifdef __EMSCRIPTEN__
        throw Exception("OpenAL has no loopback rendering");
#else
        if (!alcIsExtensionPresent(nullptr, "ALC_SOFT_loopback"))
            throw Exception("OpenAL has no loopback rendering");
        auto open = reinterpret_cast<LPALCLOOPBACKOPENDEVICESOFT>(
            alcGetProcAddress(nullptr, "alcLoopbackOpenDeviceSOFT"));
        device_ = open ? open(nullptr) : nullptr;
        if (!device_) throw Exception("can't open an OpenAL loopback device");
        // Pairs of name and value, ended by 0. Stereo 16-bit has to agree with Mix, which reads
        // two shorts per frame.
        const ALCint attributes[] = {ALC_FORMAT_CHANNELS_SOFT,
                                     ALC_STEREO_SOFT,
                                     ALC_FORMAT_TYPE_SOFT,
                                     ALC_SHORT_SOFT,
                                     ALC_FREQUENCY,
                                     kLoopbackFrequency,
                                     0};
        context_ = alcCreateContext(device_, attributes);
#endif
    }
    if (!context_ || !alcMakeContextCurrent(context_)) {
        // The destructor does not run when a constructor throws, so the context and the device are
        // released by hand.
        if (context_) alcDestroyContext(context_);
        alcCloseDevice(device_);
        throw Exception("can't create an OpenAL context");
    }
    // Clears any error left from the set-up, so CreateVoice does not take it for its own.
    alGetError();
}

OpenALAudioBackend::~OpenALAudioBackend() {
    // Sources go before buffers, because OpenAL refuses to delete a buffer that is still attached
    // to a source. The context goes before the device it was made on.
    for (auto& v : voices_)
        if (v.source) alDeleteSources(1, &v.source);
    for (auto& [clip, b] : buffers_) alDeleteBuffers(1, &b.buffer);
    alcMakeContextCurrent(nullptr);
    alcDestroyContext(context_);
    alcCloseDevice(device_);
}

AudioBackend::Voice OpenALAudioBackend::CreateVoice() {
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR || source == 0)
        throw Exception("can't create an OpenAL source");
    // Freed handles are used again before the list grows: with voices 1 to 3, destroying 2 makes
    // the next call return 2, at index 1.
    if (!free_.empty()) {
        const Voice v = free_.back();
        free_.pop_back();
        voices_[v - 1].source = source;
        return v;
    }
    voices_.push_back(VoiceState{source, nullptr});
    return static_cast<Voice>(voices_.size());
}

void OpenALAudioBackend::DestroyVoice(Voice voice) {
    auto& v = const_cast<VoiceState&>(At(voice));
    alSourceStop(v.source);
    alDeleteSources(1, &v.source);
    CheckAl("DestroyVoice");
    // A source of 0 makes At reject the handle until it is reused. Dropping the clip here lets its
    // buffer be freed once nobody else holds the clip.
    v = VoiceState{};
    free_.push_back(voice);
}

const OpenALAudioBackend::VoiceState& OpenALAudioBackend::At(Voice voice) const {
    if (voice == 0 || voice > voices_.size() || voices_[voice - 1].source == 0)
        throw Exception("no such audio voice");
    return voices_[voice - 1];
}

ALuint OpenALAudioBackend::BufferFor(const std::shared_ptr<const AudioClip>& clip) {
    auto it = buffers_.find(clip.get());
    if (it != buffers_.end()) {
        if (it->second.clip.lock() == clip) return it->second.buffer;
        // A new clip at the address of one that is gone; no source can hold the old buffer.
        alDeleteBuffers(1, &it->second.buffer);
        buffers_.erase(it);
    }
    if (clip->samples() == 0) return 0;  // nothing to play: the source stops at once
    // Mono and stereo go up as the clip keeps them.
    std::vector<std::int16_t> folded;
    if (clip->channels() > 2) folded = FoldedToMono(*clip);
    // Refers to the samples without copying them. alBufferData takes its own copy, so folded need
    // not outlive this call.
    const std::vector<std::int16_t>& pcm = clip->channels() > 2 ? folded : clip->pcm();
    const ALenum format = clip->channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16;
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    alBufferData(buffer, format, pcm.data(),
                 static_cast<ALsizei>(pcm.size() * sizeof(std::int16_t)), clip->frequency());
    if (alGetError() != AL_NO_ERROR) {
        Debug::LogError("OpenAL can't take audio clip " + clip->Name());
        alDeleteBuffers(1, &buffer);
        // The failure is not remembered in buffers_, so the next SetClip with this clip tries the
        // upload again.
        return 0;
    }
    buffers_[clip.get()] = Buffer{clip, buffer};
    return buffer;
}

void OpenALAudioBackend::FreeUnusedBuffers() {
    // Sources hold their clip, so an expired clip's buffer is attached to no source.
    for (auto it = buffers_.begin(); it != buffers_.end();) {
        if (it->second.clip.expired()) {
            alDeleteBuffers(1, &it->second.buffer);
            it = buffers_.erase(it);
        } else {
            ++it;
        }
    }
}

void OpenALAudioBackend::SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) {
    auto& v = const_cast<VoiceState&>(At(voice));
    alSourceStop(v.source);
    alSourceRewind(v.source);
    alSourcei(v.source, AL_BUFFER, clip ? static_cast<ALint>(BufferFor(clip)) : 0);
    // Assigned last: the old clip has to stay alive until its buffer is off the source, and
    // BufferFor still needs the new pointer above.
    v.clip = std::move(clip);
    CheckAl("SetClip");
}

void OpenALAudioBackend::SetGain(Voice voice, float gain) {
    alSourcef(At(voice).source, AL_GAIN, std::max(gain, 0.0f));
    CheckAl("SetGain");
}

void OpenALAudioBackend::SetPitch(Voice voice, float pitch) {
    // OpenAL accepts only a pitch above zero, so 0 is sent as 0.001.
    alSourcef(At(voice).source, AL_PITCH, std::max(pitch, 1e-3f));
    CheckAl("SetPitch");
}

void OpenALAudioBackend::SetLoop(Voice voice, bool loop) {
    alSourcei(At(voice).source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    CheckAl("SetLoop");
}

void OpenALAudioBackend::Play(Voice voice) {
    const auto& v = At(voice);
    // Without the rewind, a paused source would carry on from where it was paused.
    alSourceRewind(v.source);
    alSourcePlay(v.source);
    CheckAl("Play");
}

void OpenALAudioBackend::Pause(Voice voice) {
    const auto& v = At(voice);
    if (State(v.source) == AL_PLAYING) alSourcePause(v.source);
    CheckAl("Pause");
}

void OpenALAudioBackend::Resume(Voice voice) {
    const auto& v = At(voice);
    // alSourcePlay would restart a source that is stopped or already playing, so only a paused one
    // gets it.
    if (State(v.source) == AL_PAUSED) alSourcePlay(v.source);
    CheckAl("Resume");
}

void OpenALAudioBackend::Stop(Voice voice) {
    const auto& v = At(voice);
    alSourceStop(v.source);
    alSourceRewind(v.source);
    CheckAl("Stop");
}

ALint OpenALAudioBackend::State(ALuint source) const {
    // The value reported if the query fails and writes nothing.
    ALint state = AL_INITIAL;
    alGetSourcei(source, AL_SOURCE_STATE, &state);
    return state;
}

bool OpenALAudioBackend::IsPlaying(Voice voice) const {
    return State(At(voice).source) == AL_PLAYING;
}

float OpenALAudioBackend::Time(Voice voice) const {
    const auto& v = At(voice);
    const ALint state = State(v.source);
    if (state != AL_PLAYING && state != AL_PAUSED) return 0;
    ALfloat seconds = 0;
    alGetSourcef(v.source, AL_SEC_OFFSET, &seconds);
    return seconds;
}

void OpenALAudioBackend::Update(float unscaledDeltaTime) {
    FreeUnusedBuffers();
    if (mode_ == Mode::Loopback) Mix(unscaledDeltaTime);
}

void OpenALAudioBackend::Mix([[maybe_unused]] float seconds) {
#ifndef __EMSCRIPTEN__
    static auto render = reinterpret_cast<LPALCRENDERSAMPLESSOFT>(
        alcGetProcAddress(nullptr, "alcRenderSamplesSOFT"));
    if (!render || seconds <= 0) return;
    // The fraction of a frame is carried over so that rounding down loses no time. A step of 1/64
    // s is 689.0625 frames: 689 are mixed and 0.0625 is kept, which adds up to one extra frame
    // after 16 steps.
    const double exact = seconds * static_cast<double>(kLoopbackFrequency) + mixCarry_;
    auto frames = static_cast<long long>(std::floor(exact));
    mixCarry_ = exact - static_cast<double>(frames);
    constexpr long long kChunk = 4096;
    mixBuffer_.resize(kChunk * 2);
    // Long steps are mixed in pieces that fit the buffer: 10000 frames go as 4096, 4096 and 1808.
    while (frames > 0) {
        const long long n = std::min(frames, kChunk);
        render(device_, mixBuffer_.data(), static_cast<ALCsizei>(n));
        // Both channels count towards the peak, hence n * 2 samples. Dividing by 32768 puts the
        // lowest 16-bit value at exactly 1.
        for (long long i = 0; i < n * 2; ++i)
            mixPeak_ = std::max(
                mixPeak_,
                std::abs(static_cast<float>(mixBuffer_[static_cast<std::size_t>(i)])) / 32768.0f);
        frames -= n;
        mixedFrames_ += n;
    }
#endif
}

}  // namespace Engine
