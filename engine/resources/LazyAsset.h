// A reference from data to an asset that is loaded when it is first needed, not when the
// data naming it is read: a bundle of level templates costs the start-up only the level
// shown first. As a field it reads like a std::shared_ptr field ({"asset": "Path"} or
// null); the path is checked at once, the asset by Get().
//
// Nothing is left unchecked: every lazy asset read and not yet asked for is loaded by
// LoadLazyAssets(), which the host calls once the first frame is on screen (before the
// second), so bad data still stops the run with the error it always gave — the asset's
// own TemplateError, or the naming data's ("Data/Bundle.json: LevelBundle.Levels[3]: no
// GameObjectTemplate at 'Levels/none'").
//
// Copies share one load. Get() may be called from any thread; it loads at most once and
// a failed load throws the same error every time it is asked.
#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <typeindex>

#include "engine/resources/FieldReader.h"
#include "engine/resources/Resources.h"

namespace Engine {

namespace detail {

// The type-erased load behind a LazyAsset.
class LazyAssetState {
public:
    // Not loaded yet; errors name `file`, `objectPath` and `field` of the data naming it.
    LazyAssetState(std::string path, std::type_index type, std::string typeName,
                   const ReadContext& namedIn);
    // Loaded already.
    explicit LazyAssetState(std::shared_ptr<void> asset);

    const std::string& path() const { return path_; }
    bool loaded() const;
    // The asset, loaded now if it was not yet; rethrows the load's error.
    std::shared_ptr<void> Get();

private:
    std::string path_;
    std::type_index type_;
    std::string typeName_;
    std::string file_, objectPath_, field_;
    mutable std::mutex mutex_;
    bool done_ = false;
    std::shared_ptr<void> asset_;
    std::exception_ptr error_;
};

// Notes a lazy asset for LoadLazyAssets (the note does not keep it alive).
void AwaitLazyLoad(const std::shared_ptr<LazyAssetState>& state);

}  // namespace detail

template <typename T>
class LazyAsset {
public:
    LazyAsset() = default;
    LazyAsset(std::nullptr_t) {}  // NOLINT: a null reference, as for shared_ptr fields
    // An asset at hand (code and tests building data by hand).
    template <typename U>
    requires std::is_convertible_v<U*, T*> LazyAsset(std::shared_ptr<U> asset)  // NOLINT
        : state_(asset ? std::make_shared<detail::LazyAssetState>(std::const_pointer_cast<void>(
                             std::shared_ptr<const void>(std::move(asset))))
                       : nullptr) {}
    explicit LazyAsset(std::shared_ptr<detail::LazyAssetState> state) : state_(std::move(state)) {}

    // The asset, loaded now if it was not yet; null for a null reference. Throws what
    // loading it throws.
    std::shared_ptr<T> Get() const {
        return state_ ? std::static_pointer_cast<T>(state_->Get()) : nullptr;
    }
    // The resource path it was read with; empty for a null reference or an asset at hand.
    std::string path() const { return state_ ? state_->path() : std::string(); }
    bool loaded() const { return !state_ || state_->loaded(); }

    // Not null; says nothing about whether the asset loads.
    explicit operator bool() const { return state_ != nullptr; }
    friend bool operator==(const LazyAsset& a, std::nullptr_t) { return !a.state_; }

private:
    std::shared_ptr<detail::LazyAssetState> state_;
};

// Loads every lazy asset read so far and not yet loaded — in parallel on the worker pool
// where there is one — and waits for them all. Then throws the first failure in the
// order they were read, if any. Main thread.
void LoadLazyAssets();

template <typename T>
struct ValueReader<LazyAsset<T>> {
    static void Read(const Json& value, LazyAsset<T>& out, ReadContext& ctx) {
        using A = std::remove_const_t<T>;
        if (value.is_null()) {
            out = nullptr;
            return;
        }
        const std::string path(ctx.ReadAssetPath(value));
        // A template may name itself (loaded when instantiated); a data asset cannot.
        if (!ctx.checking() && Resources::IsLoadingOnThisThread(path, typeid(A)))
            ctx.Fail("'" + path + "' refers back to the asset being loaded");
        auto state = std::make_shared<detail::LazyAssetState>(path, typeid(A),
                                                              detail::TypeNameOf(typeid(A)), ctx);
        detail::AwaitLazyLoad(state);
        // A template being checked keeps its lazy assets, so that they are checked too.
        if (ctx.checking()) ctx.Keep(state);
        out = LazyAsset<T>(std::move(state));
    }
};

}  // namespace Engine
