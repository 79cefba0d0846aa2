// SoundManager::Channel: one playback voice of the sound service.
#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/scene/World.h"
#include "sound/SoundManager.h"

namespace Vortil {

using Channel = SoundManager::Channel;

Channel::Channel(Engine::AudioSource& source) : source_(source) {}

std::optional<std::string> Channel::ClipName() const {
    if (!clip_) return std::nullopt;
    return clip_->Name();
}

bool Channel::Looping() const {
    auto* s = source_.Get();
    return s && s->loop();
}

void Channel::RequestPlay(const std::shared_ptr<SoundManager::Clip>& requested, float baseVolume,
                          float volumeModifier, bool loop, float pitch, float delaySeconds,
                          float fadeDuration, bool startWithPaused, float silenceDb) {
    // Our own hold: the request may name the clip this channel holds now, which the stop
    // below drops, and the update below may end the play (a source that cannot start).
    const std::shared_ptr<SoundManager::Clip> clip = requested;
    if (clip->Exception()) return;
    StopImmediately();

    auto& source = *source_;
    baseVolume_ = volume_ = baseVolume;
    source.SetLoop(loop);
    source.SetPitch(pitch);
    clip_ = clip;
    clip_->Refer();
    playRequested = true;

    // A fade-in rises from silence to the base volume over fadeDuration.
    if (fadeDuration <= 0) {
        fadeSpeed = 0;
        fadedVolume = baseVolume;
    } else {
        fadeSpeed = (baseVolume - silenceDb) / fadeDuration;
        fadedVolume = silenceDb;
    }
    source.SetVolume(SoundManager::FromDecibel(fadedVolume + volumeModifier));
    delay = delaySeconds;
    paused = startWithPaused;

    ManualUpdate(0, volumeModifier, silenceDb);  // a loaded clip without delay starts now

    estimatedEndTime_ = loop ? SoundManager::WallClock::time_point::max()
                             : SoundManager::WallClock::now() +
                                   std::chrono::duration_cast<SoundManager::WallClock::duration>(
                                       std::chrono::duration<double>(clip->Length()));
}

void Channel::TryPlay(float deltaTime) {
    const float remaining = delay;
    delay -= deltaTime;
    if (remaining > 0 || clip_->Loading()) return;
    playRequested = false;
    if (clip_->AudioClip()) {
        auto& source = *source_;
        source.SetClip(clip_->AudioClip());
        source.Play();
        playing_ = true;
        // Our sources start within Play, so from here a silent source has finished.
        // Waiting to see a playback time other than 0 would leave the channel busy
        // for good when the clip ends before the next update sees it (a clip shorter
        // than a frame, or a frame stalled by a long decode).
        actuallyStarted = true;
    }
}

void Channel::ManualUpdate(float deltaTime, float volumeModifier, float silenceDb) {
    if (paused) return;
    if (playRequested) TryPlay(deltaTime);
    if (!playing_) return;

    if (fadeSpeed != 0) {
        if (std::isinf(fadeSpeed)) {
            fadedVolume =
                fadeSpeed > 0 ? baseVolume_ : silenceDb;  // a fade of no length ends at once
        } else {
            fadedVolume += fadeSpeed * deltaTime;
        }
        // A fade-in ends at the base volume; nothing rises above it.
        fadedVolume = std::max(silenceDb, std::min(fadedVolume, baseVolume_));
        if (fadeSpeed > 0 && fadedVolume >= baseVolume_) fadeSpeed = 0;
        if (fadeSpeed < 0 && fadedVolume <= silenceDb) {
            StopImmediately();
            return;
        }
    }

    auto& source = *source_;
    if (source.isPlaying()) {
        ApplyVolume(volumeModifier);
        if (!actuallyStarted && source.time() != 0) actuallyStarted = true;
    } else if (actuallyStarted) {
        StopImmediately();  // the clip has ended (a source not yet started is not taken for one)
    }
}

void Channel::ApplyVolume(float volumeModifier) {
    auto* source = source_.Get();
    if (!playing_ || source == nullptr || !source->isPlaying()) return;
    const float target = fadedVolume + volumeModifier;
    if (target != volume_) {
        volume_ = target;
        source->SetVolume(SoundManager::FromDecibel(target));
    }
}

void Channel::Stop(float fadeDuration, float silenceDb) {
    const float speed = (silenceDb - baseVolume_) / fadeDuration;
    // No length, or a base volume at or below silence: stop at the next update.
    fadeSpeed = (fadeDuration > 0 && speed < 0) ? speed : -std::numeric_limits<float>::infinity();
}

void Channel::StopImmediately() {
    if (auto* s = source_.Get()) s->Stop();
    if (clip_) {
        clip_->Release();
        clip_.reset();
    }
    playRequested = false;
    actuallyStarted = false;
    playing_ = false;
}

void Channel::Dispose() {
    if (clip_) {
        clip_->Release();
        clip_.reset();
    }
    if (auto* s = source_.Get()) {
        s->Stop();
        s->gameObject().world().Destroy(s->gameObject());
    }
    source_.Reset();
}

}  // namespace Vortil
