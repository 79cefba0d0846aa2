// The resource loader: assets read from files under the resource roots (templates, data
// assets, text, audio clips, …). A resource path is relative to a root, uses '/' and
// has no extension: "Levels/1-tutorial" finds Levels/1-tutorial.json. The roots are
// searched in order and the first holding a file for the path wins; by default they are
// the build's resource folder and then the folder of what the build generates (its
// version), so the build never writes into the sources. The extensions
// tried, and how a file's bytes become an asset, are set per asset type with
// RegisterLoader; object templates and text assets are registered from the start.
//
// Paths that are absolute, contain a backslash, an empty segment, "." or "..", or that
// reach outside their root through a symbolic link, are refused with a ResourceError.
// A resource that does not exist loads as null. A file that exists but cannot be read or
// decoded throws a ResourceError (TemplateError for bad template data) naming the file.
//
// Loaded assets are shared: a cache keyed by path and asset type holds weak entries, so
// an asset stays cached while anyone holds it. UnloadAsset drops its entry; the next load
// reads the file again.
//
// The roots and the cache belong to the engine context (a fresh context has the build's
// roots and an empty cache; a background load uses the context it was started in); the
// loaders are the process's.
//
// Loaders run on worker threads for LoadAsync: decode functions must not touch the scene.
// Register loaders and component types at start-up, before loading.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "engine/resources/ResourceError.h"
#include "engine/resources/ResourceRequest.h"

namespace Engine {

class Resources {
public:
    // Turns a file's bytes into an asset. `file` is the file's path relative to the root,
    // with its extension ("Levels/3.json"), for error messages and names. May throw;
    // anything thrown becomes a ResourceError naming the file.
    template <typename T>
    using Decoder = std::function<std::shared_ptr<T>(std::span<const std::byte> bytes,
                                                     const std::string& file)>;

    // The folders resources are read from, in the order they are searched. Changing them
    // empties the cache.
    static void SetRoots(std::vector<std::string> roots);
    static std::vector<std::string> Roots();
    // One folder as the only root.
    static void SetRoot(std::string path);
    // The first root: the folder a game's resources are copied or hashed from (empty when
    // there is no root).
    static std::string Root();

    // Extensions are tried in the order given (".wav" or "wav"). Registering a type
    // again replaces its loader.
    template <typename T>
    static void RegisterLoader(std::vector<std::string> extensions, Decoder<T> decode) {
        RegisterErased(typeid(T), TypeName<T>(), std::move(extensions),
                       [decode = std::move(decode)](std::span<const std::byte> bytes,
                                                    const std::string& file) {
                           return std::shared_ptr<void>(decode(bytes, file));
                       });
    }
    template <typename T>
    static bool HasLoader() {
        return HasLoaderErased(typeid(T));
    }

    // The asset at `path`, from the cache or read now; null when there is none.
    template <typename T>
    static std::shared_ptr<T> Load(std::string_view path) {
        return std::static_pointer_cast<T>(LoadErased(path, typeid(T)));
    }

    // Starts a background load; the path is checked at once (a bad path throws here).
    // A decode failure is logged as an exception and leaves the request with no asset.
    template <typename T>
    static std::shared_ptr<ResourceRequest<T>> LoadAsync(std::string_view path) {
        auto request = std::make_shared<ResourceRequest<T>>();
        StartAsyncErased(
            path, typeid(T), [request](std::shared_ptr<void> asset, std::exception_ptr error) {
                request->Complete(std::static_pointer_cast<T>(std::move(asset)), std::move(error));
            });
        return request;
    }

    // While a hold lives, background loads wait queued instead of starting (the host holds
    // them until the first frame is on screen: it shows none of them). Letting go of the
    // last hold starts them in the order asked; Drop forgets them (their requests then
    // never complete — for a scene that is going with everything that asked).
    class BackgroundLoadHold {
    public:
        BackgroundLoadHold();
        ~BackgroundLoadHold();
        BackgroundLoadHold(const BackgroundLoadHold&) = delete;
        BackgroundLoadHold& operator=(const BackgroundLoadHold&) = delete;
        void Drop();

    private:
        bool dropped_ = false;
    };

    // Drops the cache entries that hold this asset; holders keep their copy.
    template <typename T>
    static void UnloadAsset(const std::shared_ptr<T>& asset) {
        if (asset) UnloadErased(static_cast<const void*>(asset.get()));
    }
    static void UnloadAll();
    // Live cache entries (for tests and the debug menu).
    static std::size_t CachedCount();

    // Throws ResourceError unless `path` is a valid resource path (see the top).
    static void CheckPath(std::string_view path);

    // --- type-erased core, used by the templates above ---
    using ErasedDecoder =
        std::function<std::shared_ptr<void>(std::span<const std::byte>, const std::string&)>;
    static void RegisterErased(std::type_index type, std::string typeName,
                               std::vector<std::string> extensions, ErasedDecoder decode);
    static bool HasLoaderErased(std::type_index type);
    static std::shared_ptr<void> LoadErased(std::string_view path, std::type_index type);
    static void StartAsyncErased(
        std::string_view path, std::type_index type,
        std::function<void(std::shared_ptr<void>, std::exception_ptr)> onDone);
    static void UnloadErased(const void* asset);
    // True while `path` as `type` is being decoded on this thread (an asset that refers
    // back to itself).
    static bool IsLoadingOnThisThread(std::string_view path, std::type_index type);

private:
    template <typename T>
    static std::string TypeName();
};

}  // namespace Engine

#include "engine/core/Exception.h"

namespace Engine {
template <typename T>
std::string Resources::TypeName() {
    return DemangleName(typeid(T).name());
}
}  // namespace Engine
