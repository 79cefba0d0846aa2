// The sound service: plays clips by name on two cross-fading background-music (BGM)
// channels used in turn and a fixed pool of sound-effect (SE) channels, from a cache of
// clips loaded in the background. Volumes are in decibels (0 = full gain, negative
// attenuates; a source gets 10^(dB / 20)); durations and delays in seconds.
//
// One service lives in the scene and publishes itself in Instance() from its creation
// to its destruction. It updates itself every frame with the real (unscaled) frame step
// when autoUpdate is set; otherwise its owner calls ManualUpdate.
#pragma once

#include <chrono>
#include <cstdint>
#include <exception>
#include <limits>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

namespace Vortil {

class SoundManager : public Engine::Component {
public:
    using WallClock = std::chrono::system_clock;

    // One cached clip: its background load, its result, and how many channels hold it.
    //   Loading --(load done with an audio clip)--> Loaded
    //   Loading --(load failed or not a clip)----> Failed (logged once, never retried)
    class Clip {
    public:
        using LoadRequest = std::shared_ptr<Engine::ResourceRequest<Engine::AudioClip>>;

        Clip(LoadRequest loadRequest, std::string name);

        void Refer() { ++referenceCount; }
        void Release() { --referenceCount; }
        // Finishes the load once its request is done; deltaTime is not used.
        void ManualUpdate(float deltaTime);
        // Unloads the loaded asset through the resource loader and drops the request.
        void Dispose();
        // Ends the load as failed: keeps the error and logs it as an exception.
        void Fail(const std::string& message);

        const std::string& Name() const { return name_; }
        const std::exception_ptr& Exception() const { return exception_; }
        std::list<Clip*>::iterator ListNode() const { return listNode_; }
        void SetListNode(std::list<Clip*>::iterator node) { listNode_ = node; }
        const std::shared_ptr<Engine::AudioClip>& AudioClip() const { return audioClip_; }

        bool Loading() const { return !audioClip_ && !exception_; }
        float Length() const { return audioClip_ ? audioClip_->length() : 0.0f; }
        bool Referenced() const { return referenceCount > 0; }

        std::int32_t referenceCount = 0;
        LoadRequest loadRequest;

    private:
        std::string name_;
        std::exception_ptr exception_;
        std::list<Clip*>::iterator listNode_;
        std::shared_ptr<Engine::AudioClip> audioClip_;
    };

    // The clip cache: one clip per name, ordered by recency of asking, evicting clips
    // that no channel holds while it is above cacheSize. Channels share the clips
    // (shared_ptr), so a clip unloaded while held stays valid for its holder.
    class ClipManager {
    public:
        // rootPath gets a "/" at its end unless it is empty.
        ClipManager(std::string rootPath, std::int32_t cacheSize);
        ClipManager(const ClipManager&) = delete;
        ClipManager& operator=(const ClipManager&) = delete;

        int Count() const { return static_cast<int>(clips.size()); }
        // The clip for `name`, asked for now if it is not cached; adds no reference.
        std::shared_ptr<Clip> Load(const std::string& name);
        bool IsLoading(const std::string& name) const;
        float GetClipLength(const std::string& name) const;
        // Removes the clip whatever its reference count, then disposes it.
        void Unload(const std::shared_ptr<Clip>& clip);
        // Releases one reference; unloads the clip when none is left and it has loaded.
        void TryUnload(const std::string& name);
        // Unloads every clip that nobody holds and that is not loading, at any size.
        void UnloadUnused();
        // Finishes loads (most recent first), then evicts from the least recent end.
        void ManualUpdate(float deltaTime);
        void Dispose();

        const std::string& RootPath() const { return rootPath; }
        // Clip names from the most to the least recently asked for.
        std::vector<std::string> RankedNames() const;

    private:
        std::unordered_map<std::string, std::shared_ptr<Clip>> clips;
        std::list<Clip*> rankedClips;
        std::int32_t cacheSize;
        std::string rootPath;
    };

    // One playback voice around an audio source component.
    //   Idle --RequestPlay--> Requested (waits for delay, load, reservation)
    //        --> Playing (maybe fading in) --Stop--> fading out
    //        --> Idle (fade reached silence, clip ended, StopImmediately, or load failed)
    class Channel {
    public:
        explicit Channel(Engine::AudioSource& source);

        void RequestPlay(const std::shared_ptr<SoundManager::Clip>& clip, float baseVolume,
                         float volumeModifier, bool loop, float pitch, float delay,
                         float fadeDuration, bool startWithPaused, float silenceDb);
        void TryPlay(float deltaTime);
        void ManualUpdate(float deltaTime, float volumeModifier, float silenceDb);
        // Hands a playing source its gain for `volumeModifier` now, not at the next update.
        void ApplyVolume(float volumeModifier);
        // Fades down to silence over fadeDuration, then stops; 0 stops at the next update.
        void Stop(float fadeDuration, float silenceDb);
        void StopImmediately();
        void EndPause() { paused = false; }
        void Dispose();

        bool Playing() const { return playing_; }
        const std::shared_ptr<SoundManager::Clip>& Clip() const { return clip_; }
        float BaseVolume() const { return baseVolume_; }
        float Volume() const { return volume_; }
        WallClock::time_point EstimatedEndTime() const { return estimatedEndTime_; }
        bool Busy() const { return playRequested || playing_; }
        std::optional<std::string> ClipName() const;
        bool Looping() const;
        bool Paused() const { return paused; }
        float FadeSpeed() const { return fadeSpeed; }
        Engine::AudioSource* source() const { return source_.Get(); }

    private:
        bool playing_ = false;
        std::shared_ptr<SoundManager::Clip> clip_;
        float baseVolume_ = 0;
        float volume_ = 0;
        WallClock::time_point estimatedEndTime_{};
        Engine::Ref<Engine::AudioSource> source_;
        bool playRequested = false;
        bool actuallyStarted = false;
        float delay = 0;
        float fadeSpeed = 0;
        float fadedVolume = 0;
        bool paused = false;
    };

    // The overlap that means: start after the current track has ended.
    static constexpr float OverlapDurationUntilEnd = -std::numeric_limits<float>::infinity();

    // Settings, read when the service is created (scene data).
    std::int32_t seChannelCount = 4;
    float masterVolume = 0;
    float bgmVolume = 0;
    float seVolume = 0;
    bool muted = false;
    std::string assetRootPath;
    float silenceDb = -80;
    std::int32_t clipCacheSize = 32;
    bool autoUpdate = true;

    SoundManager() = default;
    ~SoundManager() override;

    static SoundManager* Instance() { return instance; }

    float SilenceDb() const { return silenceDb; }
    // The sound switch. Muting silences at once what plays now (its sources run on at zero
    // gain, so music keeps its place), refuses new effects, and takes new music silently;
    // unmuting gives every channel its gain back at once: the music is heard again where it
    // has got to.
    bool Muted() const { return muted; }
    void SetMuted(bool value);
    float MasterVolume() const { return masterVolume; }
    void SetMasterVolume(float value) { masterVolume = value; }
    float SeVolume() const { return seVolume; }
    void SetSeVolume(float value) { seVolume = value; }
    float BgmVolume() const { return bgmVolume; }
    void SetBgmVolume(float value) { bgmVolume = value; }

    bool BgmPlaying() const;
    bool BgmLooping() const;
    std::optional<std::string> BgmName() const;

    void PlayBgm(const std::string& name, float volume = 0, bool loop = true,
                 float fadeOutDuration = 0.5f, float fadeInDuration = 0, float overlapDuration = 0,
                 bool ignoreSame = true);
    void ReserveBgm(const std::string& name, float volume = 0, bool loop = true,
                    float fadeInDuration = 0, bool ignoreSame = true);
    void StopBgm(float fadeDuration = 0.5f);

    void PlaySe(const std::string& name, float volume = 0, bool loop = false, bool stopSame = true,
                float pitch = 1, float delay = 0);
    void StopSe(const std::string& name, float fadeDuration = 0);
    bool SePlaying(const std::string& name) const;
    void StopAllLoopSe();
    void StopAllSe();
    void StopAll(bool immediately = false);
    // Holds every channel where it is (the application went to the background) and skips
    // the per-frame update while held, so nothing ends or fades; false lets all go on.
    void SetPaused(bool paused);
    bool Paused() const { return paused_; }

    void ManualUpdate(float deltaTime);
    void UnloadUnused();
    bool IsClipLoading(const std::string& name) const;
    bool IsAnyClipLoading(const std::vector<std::string>& names) const;
    Channel CreateChannel(const std::string& channelName);
    void Dispose();

    static float ToDecibel(float value);
    static float FromDecibel(float decibel);

    // Read access for tools and tests.
    const std::vector<Channel>& SeChannels() const { return seChannels; }
    const std::vector<Channel>& BgmChannels() const { return bgmChannels; }
    int NextBgmChannelIndex() const { return nextBgmChannelIndex; }
    ClipManager* Clips() const { return clipManager.get(); }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void PlayBgmInternal(const std::optional<std::string>& clipName, float volume, bool loop,
                         float fadeOutDuration, float fadeInDuration, float overlapDuration,
                         bool ignoreSame);
    bool Refused(float groupVolume, float volume) const;
    // What a group's channels add to their faded volume: the master and group volumes, or
    // minus infinity (zero gain) while muted.
    float Modifier(float groupVolume) const;

    std::vector<Channel> seChannels;
    std::vector<Channel> bgmChannels;
    int nextBgmChannelIndex = 0;
    std::unique_ptr<ClipManager> clipManager;
    bool bgmReserved = false;
    bool paused_ = false;

    static inline SoundManager* instance = nullptr;
};

}  // namespace Vortil
