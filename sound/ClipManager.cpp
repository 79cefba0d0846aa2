// SoundManager::Clip and SoundManager::ClipManager: the service's clip cache.
#include <algorithm>
#include <iterator>

#include "engine/core/Debug.h"
#include "engine/core/Exception.h"
#include "sound/SoundManager.h"

namespace Vortil {

using Clip = SoundManager::Clip;
using ClipManager = SoundManager::ClipManager;

Clip::Clip(LoadRequest request, std::string name)
    : loadRequest(std::move(request)), name_(std::move(name)) {}

void Clip::ManualUpdate(float) {
    if (!Loading()) return;
    // A null request has nothing to wait for; Load pairs it with Fail, which ends Loading() by
    // setting the exception.
    if (!loadRequest || !loadRequest->isDone()) return;
    auto asset = loadRequest->asset();
    if (asset) {
        audioClip_ = std::move(asset);
        return;
    }
    Fail("can't load asset name=" + name_);
}

void Clip::Fail(const std::string& message) {
    exception_ = std::make_exception_ptr(Engine::Exception(message));
    Engine::Debug::LogException(exception_);
}

void Clip::Dispose() {
    // Only a finished load has an asset to unload. A channel may still hold this clip, so
    // audioClip_ and exception_ stay as they are.
    if (loadRequest && loadRequest->isDone() && loadRequest->asset())
        Engine::Resources::UnloadAsset(loadRequest->asset());
    loadRequest.reset();
}

ClipManager::ClipManager(std::string root, std::int32_t size)
    : cacheSize(size), rootPath(std::move(root)) {
    if (!rootPath.empty() && rootPath.back() != '/') rootPath += '/';
}

std::shared_ptr<Clip> ClipManager::Load(const std::string& name) {
    if (auto it = clips.find(name); it != clips.end()) {
        Clip& clip = *it->second;
        // splice moves the node without invalidating iterators, so the clip's stored ListNode
        // stays right.
        rankedClips.splice(rankedClips.begin(), rankedClips, clip.ListNode());
        return it->second;
    }
    std::shared_ptr<Clip> clip;
    try {
        clip = std::make_shared<Clip>(
            Engine::Resources::LoadAsync<Engine::AudioClip>(rootPath + name), name);
    } catch (const std::exception& e) {
        // A name that is no resource path ("../x", ""): failed at once, kept like any failure.
        clip = std::make_shared<Clip>(nullptr, name);
        // The failed clip is cached too: asking for the name again returns it without a new load
        // for as long as it stays cached.
        clip->Fail("can't load asset name=" + name + " (" + e.what() + ")");
    }
    clips.emplace(name, clip);
    rankedClips.push_front(clip.get());
    // The stored position lets Load and Unload reach the node without searching the list.
    clip->SetListNode(rankedClips.begin());
    return clip;
}

bool ClipManager::IsLoading(const std::string& name) const {
    auto it = clips.find(name);
    return it != clips.end() && it->second->Loading();
}

float ClipManager::GetClipLength(const std::string& name) const {
    auto it = clips.find(name);
    return it != clips.end() ? it->second->Length() : 0.0f;
}

void ClipManager::Unload(const std::shared_ptr<Clip>& clip) {
    // UnloadUnused and ManualUpdate pass a reference into the map, which the erase below destroys;
    // without this copy the clip could be gone before its node is erased and Dispose runs.
    const std::shared_ptr<Clip> keep = clip;  // the caller's pointer may be the map's own
    clips.erase(keep->Name());
    rankedClips.erase(keep->ListNode());
    keep->Dispose();
}

void ClipManager::TryUnload(const std::string& name) {
    auto it = clips.find(name);
    if (it == clips.end()) return;
    const std::shared_ptr<Clip> clip = it->second;
    clip->Release();
    if (clip->referenceCount <= 0 && !clip->Loading()) Unload(clip);
}

void ClipManager::UnloadUnused() {
    for (auto node = rankedClips.begin(); node != rankedClips.end();) {
        // Steps on before Unload erases the node, since erasing invalidates only that node's
        // iterator.
        Clip* clip = *node++;
        if (clip->referenceCount <= 0 && !clip->Loading()) Unload(clips.at(clip->Name()));
    }
}

void ClipManager::ManualUpdate(float deltaTime) {
    for (Clip* clip : rankedClips) clip->ManualUpdate(deltaTime);

    // Evict from the least recent end; held and loading clips are passed over.
    auto node = rankedClips.empty() ? rankedClips.end() : std::prev(rankedClips.end());
    // With cacheSize 2 and A, B, C, D from most to least recent, D held: D is passed over, C and B
    // are unloaded, and the loop stops at A and D. If too many clips are held or loading, the
    // cache stays above its size. A negative cacheSize counts as 0.
    while (node != rankedClips.end() &&
           rankedClips.size() > static_cast<std::size_t>(std::max(cacheSize, 0))) {
        // Taken before Unload can erase the node; end() marks that the front has been handled.
        const auto before = node == rankedClips.begin() ? rankedClips.end() : std::prev(node);
        Clip* clip = *node;
        if (clip->referenceCount <= 0 && !clip->Loading()) Unload(clips.at(clip->Name()));
        node = before;
    }
}

void ClipManager::Dispose() {
    // The list holds bare pointers into clips owned by the map, so it is walked and cleared before
    // the map lets them go.
    for (Clip* clip : rankedClips) clip->Dispose();
    rankedClips.clear();
    clips.clear();
}

std::vector<std::string> ClipManager::RankedNames() const {
    std::vector<std::string> names;
    names.reserve(rankedClips.size());
    for (const Clip* clip : rankedClips) names.push_back(clip->Name());
    return names;
}

}  // namespace Vortil
