/*
 * Simulates playback by keeping a clock for each voice and producing no sound. Methods that take a
 * voice reach it through At, which throws for handles that are unknown or already destroyed. Play,
 * Pause, Resume and Stop change only state and position; Update then moves the playing voices
 * forward and decides what happens at a clip's end.
 */
#include "engine/audio/VirtualAudioBackend.h"

#include <cmath>

#include "engine/core/Exception.h"

namespace Engine {

AudioBackend::Voice VirtualAudioBackend::CreateVoice() {
    if (!free_.empty()) {
        const Voice v = free_.back();
        free_.pop_back();
        voices_[v - 1] = VoiceState{};
        voices_[v - 1].alive = true;
        return v;
    }
    voices_.push_back(VoiceState{});
    voices_.back().alive = true;
    // The size after the push is the new handle, so the first voice is 1 and handle 0 is never
    // issued.
    return static_cast<Voice>(voices_.size());
}

void VirtualAudioBackend::DestroyVoice(Voice voice) {
    // At throws for a dead voice before the push below, so a handle cannot enter free_ twice. The
    // reset also releases the clip.
    At(voice) = VoiceState{};
    free_.push_back(voice);
}

VirtualAudioBackend::VoiceState& VirtualAudioBackend::At(Voice voice) {
    return const_cast<VoiceState&>(static_cast<const VirtualAudioBackend*>(this)->At(voice));
}

const VirtualAudioBackend::VoiceState& VirtualAudioBackend::At(Voice voice) const {
    if (voice == 0 || voice > voices_.size() || !voices_[voice - 1].alive)
        throw Exception("no such audio voice");
    return voices_[voice - 1];
}

void VirtualAudioBackend::SetClip(Voice voice, std::shared_ptr<const AudioClip> clip) {
    auto& v = At(voice);
    v.clip = std::move(clip);
    v.state = State::Stopped;
    v.time = 0;
}

void VirtualAudioBackend::SetGain(Voice voice, float gain) {
    At(voice).gain = gain;
}
void VirtualAudioBackend::SetPitch(Voice voice, float pitch) {
    At(voice).pitch = pitch;
}
void VirtualAudioBackend::SetLoop(Voice voice, bool loop) {
    At(voice).loop = loop;
}

void VirtualAudioBackend::Play(Voice voice) {
    auto& v = At(voice);
    v.time = 0;
    v.state = v.clip ? State::Playing : State::Stopped;
}

void VirtualAudioBackend::Pause(Voice voice) {
    auto& v = At(voice);
    if (v.state == State::Playing) v.state = State::Paused;
}

void VirtualAudioBackend::Resume(Voice voice) {
    auto& v = At(voice);
    if (v.state == State::Paused) v.state = State::Playing;
}

void VirtualAudioBackend::Stop(Voice voice) {
    auto& v = At(voice);
    v.state = State::Stopped;
    v.time = 0;
}

bool VirtualAudioBackend::IsPlaying(Voice voice) const {
    return At(voice).state == State::Playing;
}

float VirtualAudioBackend::Time(Voice voice) const {
    return static_cast<float>(At(voice).time);
}

void VirtualAudioBackend::Update(float unscaledDeltaTime) {
    for (auto& v : voices_) {
        if (!v.alive || v.state != State::Playing) continue;
        // A playing voice has a clip: Play requires one, and SetClip stops the voice.
        const double length = v.clip->length();
        v.time += static_cast<double>(unscaledDeltaTime) * v.pitch;
        if (v.time < length) continue;
        if (v.loop && length > 0) {
            // Keeps the overshoot: in a 2 s clip, 2.25 s wraps to 0.25. A zero length would give
            // NaN, so such a clip stops instead.
            v.time = std::fmod(v.time, length);
        } else {
            v.state = State::Stopped;
            v.time = 0;
        }
    }
}

}  // namespace Engine
