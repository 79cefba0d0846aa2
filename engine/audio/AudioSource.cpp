/*
 * Plays a clip through one backend voice, made at the first Play. Until then the setters only
 * store their values; Voice() hands the stored values to the new voice, and later changes go to
 * both. Releasing the voice zeroes the handle but keeps the settings, so a new voice would start
 * with them again.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "engine/scene/World.h"

namespace Engine {

AudioSource::~AudioSource() {
    ReleaseVoice();
}

void AudioSource::OnDestroy() {
    ReleaseVoice();
}

void AudioSource::ReleaseVoice() {
    if (!voice_) return;
    // The handle is zeroed as it is passed on, so the destructor's call after OnDestroy finds
    // nothing to release.
    backend_->DestroyVoice(std::exchange(voice_, 0));
    // The system goes after the world's objects; it is alive while this source is.
    if (system_ && &system_->backend() == backend_.get()) --system_->voices_;
}

AudioBackend& AudioSource::Voice() {
    if (!voice_) {
        system_ = &gameObject().world().System<AudioSystem>();
        backend_ = system_->SharedBackend();
        voice_ = backend_->CreateVoice();
        // Counted only once CreateVoice has returned: a throw there leaves voice_ at 0 and the
        // count unchanged.
        ++system_->voices_;
        backend_->SetClip(voice_, clip_);
        backend_->SetGain(voice_, volume_);
        backend_->SetPitch(voice_, pitch_);
        backend_->SetLoop(voice_, loop_);
    }
    return *backend_;
}

void AudioSource::SetClip(std::shared_ptr<const AudioClip> clip) {
    clip_ = std::move(clip);
    if (voice_) backend_->SetClip(voice_, clip_);
}

void AudioSource::SetVolume(float volume) {
    // Tested first because std::clamp would let NaN through.
    if (std::isnan(volume)) throw Exception("AudioSource volume is not a number");
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    if (voice_) backend_->SetGain(voice_, volume_);
}

void AudioSource::SetPitch(float pitch) {
    if (!std::isfinite(pitch) || pitch <= 0) throw Exception("AudioSource pitch must be > 0");
    pitch_ = pitch;
    if (voice_) backend_->SetPitch(voice_, pitch_);
}

void AudioSource::SetLoop(bool loop) {
    loop_ = loop;
    if (voice_) backend_->SetLoop(voice_, loop_);
}

void AudioSource::Play() {
    if (!isActiveAndEnabled()) {
        Debug::LogWarning("Can't play a disabled audio source: " + gameObject().Name());
        return;
    }
    // Voice() runs before the argument is read, so the first Play passes the new handle, not 0.
    Voice().Play(voice_);
}

void AudioSource::Stop() {
    if (voice_) backend_->Stop(voice_);
}

void AudioSource::Pause() {
    if (voice_) backend_->Pause(voice_);
}

void AudioSource::UnPause() {
    if (voice_ && isActiveAndEnabled()) backend_->Resume(voice_);
}

bool AudioSource::isPlaying() const {
    return voice_ && backend_->IsPlaying(voice_);
}

float AudioSource::time() const {
    return voice_ ? backend_->Time(voice_) : 0.0f;
}

void AudioSource::OnDisable() {
    Stop();
}

}  // namespace Engine
