/*
 * Turns play and stop requests into work on Channel voices, with clips taken from one ClipManager.
 * The two BGM channels alternate: nextBgmChannelIndex names the one the next request will use, and
 * 1 minus it is the current one. Effects take an idle channel or displace the one expected to end
 * first. Awake builds the channels and cache before anything can play; after Dispose, music
 * requests and ManualUpdate return early.
 */
#include "sound/SoundManager.h"

#include <cmath>
#include <string>

#include "engine/scene/GameObject.h"
#include "engine/scene/Time.h"
#include "engine/scene/Transform.h"
#include "engine/scene/World.h"

namespace Vortil {

SoundManager::~SoundManager() {
    // Clears the pointer only if it is still ours, so a service that has since published itself
    // stays reachable.
    if (instance == this) instance = nullptr;
}

void SoundManager::Awake() {
    bgmChannels.reserve(2);
    bgmChannels.push_back(CreateChannel("BgmChannel0"));
    bgmChannels.push_back(CreateChannel("BgmChannel1"));
    seChannels.reserve(static_cast<std::size_t>(std::max(seChannelCount, 0)));
    for (int i = 0; i < seChannelCount; ++i)
        seChannels.push_back(CreateChannel("SeChannel" + std::to_string(i)));
    clipManager = std::make_unique<ClipManager>(assetRootPath, clipCacheSize);
    instance = this;
}

void SoundManager::OnDestroy() {
    Dispose();
    if (instance == this) instance = nullptr;
}

void SoundManager::Update() {
    // Only this path looks at paused_; a direct ManualUpdate call advances the channels even while
    // paused.
    if (autoUpdate && !paused_) ManualUpdate(Engine::Time::unscaledDeltaTime());
}

void SoundManager::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    for (auto* channels : {&seChannels, &bgmChannels})
        for (Channel& channel : *channels)
            if (Engine::AudioSource* source = channel.source()) {
                if (paused)
                    source->Pause();
                else
                    source->UnPause();
            }
}

SoundManager::Channel SoundManager::CreateChannel(const std::string& channelName) {
    auto& go = gameObject().world().CreateGameObject(channelName, &transform());
    return Channel(go.AddComponent<Engine::AudioSource>());
}

void SoundManager::Dispose() {
    // Channels go first: they stop their sources and release their clips before the cache unloads
    // the assets.
    for (auto& channel : bgmChannels) channel.Dispose();
    for (auto& channel : seChannels) channel.Dispose();
    if (clipManager) clipManager->Dispose();
    bgmChannels.clear();
    seChannels.clear();
    clipManager.reset();
}

bool SoundManager::BgmPlaying() const {
    for (const auto& channel : bgmChannels)
        if (channel.Playing()) return true;
    return false;
}

bool SoundManager::BgmLooping() const {
    if (bgmChannels.size() != 2) return false;
    const Channel& current = bgmChannels[static_cast<std::size_t>(1 - nextBgmChannelIndex)];
    // The loop flag sits on the source and outlasts a stopped play, so Playing() is needed as
    // well.
    return current.Playing() && current.Looping();
}

std::optional<std::string> SoundManager::BgmName() const {
    if (bgmChannels.size() != 2) return std::nullopt;
    return bgmChannels[static_cast<std::size_t>(1 - nextBgmChannelIndex)].ClipName();
}

bool SoundManager::Refused(float groupVolume, float volume) const {
    // Gains in decibels add up: master 0, group -20 and volume -60 give -80, which the default
    // silenceDb of -80 already refuses.
    return masterVolume + groupVolume + volume <= silenceDb;
}

float SoundManager::Modifier(float groupVolume) const {
    return muted ? -std::numeric_limits<float>::infinity() : masterVolume + groupVolume;
}

void SoundManager::SetMuted(bool value) {
    muted = value;
    // Reaches sources that are playing now; a request still waiting gets the modifier from a later
    // ManualUpdate.
    for (auto& channel : seChannels) channel.ApplyVolume(Modifier(seVolume));
    for (auto& channel : bgmChannels) channel.ApplyVolume(Modifier(bgmVolume));
}

void SoundManager::PlayBgm(const std::string& name, float volume, bool loop, float fadeOutDuration,
                           float fadeInDuration, float overlapDuration, bool ignoreSame) {
    // Music asked for while muted is taken, silently, so that unmuting brings it.
    if (Refused(bgmVolume, volume)) return;
    PlayBgmInternal(name, volume, loop, fadeOutDuration, fadeInDuration, overlapDuration,
                    ignoreSame);
}

void SoundManager::ReserveBgm(const std::string& name, float volume, bool loop,
                              float fadeInDuration, bool ignoreSame) {
    if (Refused(bgmVolume, volume)) return;
    PlayBgm(name, volume, loop, 0, fadeInDuration, OverlapDurationUntilEnd, ignoreSame);
}

void SoundManager::StopBgm(float fadeDuration) {
    // No name means fade the current track and start nothing. The index still flips, so BgmName()
    // then reports the other channel.
    PlayBgmInternal(std::nullopt, 0, false, fadeDuration, 0, 0, false);
}

void SoundManager::PlayBgmInternal(const std::optional<std::string>& clipName, float volume,
                                   bool loop, float fadeOutDuration, float fadeInDuration,
                                   float overlapDuration, bool ignoreSame) {
    if (bgmChannels.size() != 2) return;  // disposed
    // While a reservation waits, BgmName() is the reserved track, so reserving the same name twice
    // changes nothing.
    if (ignoreSame && clipName == BgmName()) return;

    if (bgmReserved) {
        // A new switch replaces a reservation still waiting: drop the held request and
        // make the track that plays on the current one again. Left alone, the held
        // channel would wait forever and a stop would miss the track that plays.
        bgmChannels[static_cast<std::size_t>(1 - nextBgmChannelIndex)].StopImmediately();
        // Example: a track plays on channel 0 and the reservation waits on 1, with next at 0.
        // Channel 1 is stopped and next becomes 1, which makes channel 0 current again.
        nextBgmChannelIndex = 1 - nextBgmChannelIndex;
        bgmReserved = false;
    }

    Channel& current = bgmChannels[static_cast<std::size_t>(1 - nextBgmChannelIndex)];
    if (overlapDuration == OverlapDurationUntilEnd) {
        // Reserved: the current track plays on; the new one waits, paused, for its end.
        bgmReserved = true;
        // The pause alone holds the reserved track; the infinite overlap would otherwise turn into
        // an infinite delay below.
        fadeOutDuration = 0;
        overlapDuration = 0;
    } else {
        bgmReserved = false;
        if (current.Busy()) {
            current.Stop(fadeOutDuration, silenceDb);
        } else {
            // Nothing to fade out, so the new track need not wait. A negative overlap is kept as a
            // silent gap: -1 gives a delay of 1 second.
            fadeOutDuration = 0;
            if (overlapDuration > 0) overlapDuration = 0;
        }
    }

    if (clipName && !clipName->empty()) {
        // The delay is fade-out minus overlap: 0.5 and 0.2 start the new track after 0.3 seconds,
        // under the last 0.2 of the old one. A delay of zero or less starts it as soon as its clip
        // is loaded. RequestPlay cuts off whatever this channel was still fading out.
        bgmChannels[static_cast<std::size_t>(nextBgmChannelIndex)].RequestPlay(
            clipManager->Load(*clipName), volume, Modifier(bgmVolume), loop, 1,
            fadeOutDuration - overlapDuration, fadeInDuration, bgmReserved, silenceDb);
    }
    nextBgmChannelIndex = 1 - nextBgmChannelIndex;
}

void SoundManager::PlaySe(const std::string& name, float volume, bool loop, bool stopSame,
                          float pitch, float delay) {
    if (muted || Refused(seVolume, volume))
        return;  // an effect is of its moment: not kept for later

    Channel* chosen = nullptr;
    Channel* idle = nullptr;
    Channel* earliest = nullptr;
    auto earliestEnd = WallClock::time_point::max();  // a looping channel's end: never earlier
    for (auto& channel : seChannels) {
        if (!channel.Busy()) {
            if (!idle) idle = &channel;
            continue;
        }
        // The search goes on past an idle channel so that a busy one with the same clip is found,
        // restarted and preferred.
        if (stopSame && channel.Clip() && channel.Clip()->Name() == name) {
            channel.StopImmediately();
            chosen = &channel;
            break;
        }
        if (channel.EstimatedEndTime() < earliestEnd) {
            earliestEnd = channel.EstimatedEndTime();
            earliest = &channel;
        }
    }
    // With no match and no idle channel, estimated ends of 3 s, 1.5 s and a loop pick the second;
    // its effect is cut short.
    if (!chosen) chosen = idle ? idle : earliest;
    if (!chosen) return;  // no channel, or every channel loops

    chosen->RequestPlay(clipManager->Load(name), volume, Modifier(seVolume), loop, pitch, delay, 0,
                        false, silenceDb);
}

void SoundManager::StopSe(const std::string& name, float fadeDuration) {
    // Even a fade of 0 ends only at the next ManualUpdate, so SePlaying() stays true until then.
    for (auto& channel : seChannels)
        if (channel.Clip() && channel.Clip()->Name() == name) channel.Stop(fadeDuration, silenceDb);
}

bool SoundManager::SePlaying(const std::string& name) const {
    for (const auto& channel : seChannels)
        if (channel.Clip() && channel.Clip()->Name() == name) return true;
    return false;
}

void SoundManager::StopAllLoopSe() {
    // An idle channel may still carry the flag from its last play; stopping it again changes
    // nothing.
    for (auto& channel : seChannels)
        if (channel.Looping()) channel.StopImmediately();
}

void SoundManager::StopAllSe() {
    for (auto& channel : seChannels) channel.StopImmediately();
}

void SoundManager::StopAll(bool immediately) {
    // Only the music gets the half-second fade; effects are cut at once either way.
    PlayBgmInternal(std::nullopt, 0, false, immediately ? 0.0f : 0.5f, 0, 0, false);
    StopAllSe();
}

void SoundManager::ManualUpdate(float deltaTime) {
    if (!clipManager) return;  // disposed
    // Loads finish before the channels run, so a clip that has just arrived can start in this same
    // update.
    clipManager->ManualUpdate(deltaTime);
    for (auto& channel : seChannels) channel.ManualUpdate(deltaTime, Modifier(seVolume), silenceDb);
    for (auto& channel : bgmChannels)
        channel.ManualUpdate(deltaTime, Modifier(bgmVolume), silenceDb);

    // The index flipped when the reservation was made, so next is the track still playing and 1
    // minus it the paused one. This check follows the channel updates, so a track that ended in
    // them frees the reserved one now, to start at the next update.
    if (bgmReserved && !bgmChannels[static_cast<std::size_t>(nextBgmChannelIndex)].Busy()) {
        bgmChannels[static_cast<std::size_t>(1 - nextBgmChannelIndex)].EndPause();
        bgmReserved = false;
    }
}

void SoundManager::UnloadUnused() {
    if (clipManager) clipManager->UnloadUnused();
}

bool SoundManager::IsClipLoading(const std::string& name) const {
    return clipManager && clipManager->IsLoading(name);
}

bool SoundManager::IsAnyClipLoading(const std::vector<std::string>& names) const {
    for (const auto& name : names)
        if (IsClipLoading(name)) return true;
    return false;
}

float SoundManager::ToDecibel(float value) {
    // Zero and below have no logarithm, so they give the lowest finite float; 1 gives 0 dB and 0.5
    // about -6 dB.
    return value > 0 ? 20.0f * std::log10(value) : std::numeric_limits<float>::lowest();
}

float SoundManager::FromDecibel(float decibel) {
    // -20 dB gives 0.1, and the minus infinity used for muting gives exactly 0.
    return std::pow(10.0f, decibel / 20.0f);
}

}  // namespace Vortil
