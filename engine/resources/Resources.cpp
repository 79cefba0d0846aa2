/*
 * Turns resource paths into shared, decoded assets. A load checks the path and looks in the cache;
 * on a miss it finds the file under the roots, decodes it with the loader registered for the type
 * and caches the result weakly. A background load runs the same function on a worker and reports
 * through a callback, after waiting for any hold to end. Loaders are shared by the process behind
 * their own mutex; roots, cache and holds belong to the current engine context and are guarded by
 * cacheMutex, which is not held while a file is read or decoded.
 */
#include "engine/resources/Resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <shared_mutex>
#include <unordered_map>
#include <utility>

#include "engine/core/Debug.h"
#include "engine/core/EngineContext.h"
#include "engine/core/WholeFile.h"
#include "engine/core/WorkerPool.h"
#include "engine/resources/GameObjectTemplate.h"
#include "engine/resources/TextAsset.h"

namespace fs = std::filesystem;

namespace Engine {

namespace {

struct Loader {
    std::string typeName;
    std::vector<std::string> extensions;  // each with its leading dot
    Resources::ErasedDecoder decode;
};

// The weak pointer lets an asset die with its last user. The plain address is only compared, by
// UnloadErased, and never dereferenced.
struct CacheEntry {
    std::weak_ptr<void> asset;
    const void* address = nullptr;
};

// The loaders: registered once at start-up for the whole process (like the component
// types they decode), read from worker threads during background loads.
struct Loaders {
    std::shared_mutex loadersMutex;
    std::unordered_map<std::type_index, std::shared_ptr<const Loader>> loaders;

    Loaders() {
        auto text = [](std::span<const std::byte> bytes, const std::string& file) {
            return std::make_shared<TextAsset>(
                file, std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        };
        Add(typeid(TextAsset), "TextAsset", {".txt", ".bytes", ".json"},
            [text](std::span<const std::byte> bytes, const std::string& file) {
                return std::shared_ptr<void>(text(bytes, file));
            });
        // ".json" serves both types: the requested type picks the decoder, and the same path
        // loaded as each type gets two cache entries.
        Add(typeid(GameObjectTemplate), "GameObjectTemplate", {".json"},
            [](std::span<const std::byte> bytes, const std::string& file) {
                return std::shared_ptr<void>(GameObjectTemplate::Decode(bytes, file));
            });
    }

    void Add(std::type_index type, std::string typeName, std::vector<std::string> extensions,
             Resources::ErasedDecoder decode) {
        // FindFile appends the extension directly to the path, so "png" must become ".png" here.
        for (auto& ext : extensions)
            if (ext.empty() || ext.front() != '.') ext.insert(ext.begin(), '.');
        auto loader = std::make_shared<const Loader>(
            Loader{std::move(typeName), std::move(extensions), std::move(decode)});
        std::unique_lock lock(loadersMutex);
        loaders[type] = std::move(loader);
    }

    // Returns a shared owner, so a decoder in use on one thread survives its type being registered
    // again on another.
    std::shared_ptr<const Loader> Find(std::type_index type) {
        std::shared_lock lock(loadersMutex);
        auto it = loaders.find(type);
        return it == loaders.end() ? nullptr : it->second;
    }
};

Loaders& TheLoaders() {
    static Loaders loaders;
    return loaders;
}

// The roots and the cache: part of the engine context, read from worker threads during
// background loads (which run in the context that started them).
// Cache keys order by path, then type; a look-up by a path's view makes no string.
struct KeyLess {
    using is_transparent = void;
    template <typename A, typename B>
    bool operator()(const A& a, const B& b) const {
        // Views let a stored string key and a string_view look-up key compare alike.
        const int byPath = std::string_view(a.first).compare(std::string_view(b.first));
        return byPath != 0 ? byPath < 0 : a.second < b.second;
    }
};

struct State {
    std::mutex cacheMutex;
    std::map<std::pair<std::string, std::type_index>, CacheEntry, KeyLess> cache;
    std::vector<std::string> roots = {INKBLADE_RESOURCE_DIR, INKBLADE_GENERATED_RESOURCE_DIR};
    unsigned generation = 0;  // bumped by SetRoots and UnloadAll: older loads are not cached
    int holds = 0;            // BackgroundLoadHolds alive
    std::vector<std::function<void()>> held;  // background loads asked for meanwhile
};

State& TheState() {
    return EngineContext::Current().Part<State>();
}

// What this thread is decoding now, innermost last: an asset that names itself, directly
// or through others, would otherwise load forever.
thread_local std::vector<std::pair<std::string, std::type_index>> loadingStack;

// Popping in the destructor keeps the stack right when a decoder throws.
class LoadingScope {
public:
    LoadingScope(std::string path, std::type_index type) {
        loadingStack.emplace_back(std::move(path), type);
    }
    ~LoadingScope() { loadingStack.pop_back(); }
    LoadingScope(const LoadingScope&) = delete;
    LoadingScope& operator=(const LoadingScope&) = delete;
};

std::shared_ptr<const Loader> RequireLoader(std::string_view path, std::type_index type) {
    auto loader = TheLoaders().Find(type);
    if (!loader)
        throw ResourceError("no loader registered for " + DemangleName(type.name()) +
                            " (loading '" + std::string(path) + "')");
    return loader;
}

// Compares whole path components, so "/data/res2/a" is not within "/data/res". Both paths must be
// canonical, or links and ".." would defeat the comparison.
bool Within(const fs::path& root, const fs::path& file) {
    auto [r, f] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    return r == root.end();
}

struct FoundFile {
    fs::path root;
    fs::path file;
    std::string shown;  // the path with its extension, for messages and names
};

// The first root holding a regular file for the path wins; within it, the first extension.
std::optional<FoundFile> FindFile(const std::vector<std::string>& roots, const std::string& path,
                                  const std::vector<std::string>& extensions) {
    // Roots outrank extensions: for a TextAsset, "Notes.json" in the first root beats "Notes.txt"
    // in the second. A candidate whose status cannot be read counts as absent, and the search goes
    // on.
    for (const std::string& root : roots) {
        for (const std::string& ext : extensions) {
            fs::path candidate = fs::path(root) / (path + ext);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec))
                return FoundFile{fs::path(root), std::move(candidate), path + ext};
        }
    }
    return std::nullopt;
}

std::vector<std::byte> ReadFile(const fs::path& file, const std::string& shown) {
    std::vector<std::byte> bytes;
    if (!ReadWholeFile(file, bytes))
        throw ResourceError(shown + (std::ifstream(file, std::ios::binary) ? ": cannot be read"
                                                                           : ": cannot be opened"));
    return bytes;
}

}  // namespace

void Resources::SetRoots(std::vector<std::string> roots) {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    // Roots, cache and generation change under one lock. A load that copied the old roots also
    // copied the old generation, so its result cannot enter the new cache.
    s.roots = std::move(roots);
    s.cache.clear();
    ++s.generation;
}

std::vector<std::string> Resources::Roots() {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    return s.roots;
}

void Resources::SetRoot(std::string path) {
    SetRoots({std::move(path)});
}

std::string Resources::Root() {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    return s.roots.empty() ? std::string() : s.roots.front();
}

void Resources::RegisterErased(std::type_index type, std::string typeName,
                               std::vector<std::string> extensions, ErasedDecoder decode) {
    TheLoaders().Add(type, std::move(typeName), std::move(extensions), std::move(decode));
}

bool Resources::HasLoaderErased(std::type_index type) {
    return TheLoaders().Find(type) != nullptr;
}

void Resources::CheckPath(std::string_view path) {
    auto refuse = [&](const char* why) {
        throw ResourceError("resource path '" + std::string(path) + "' refused: " + why);
    };
    // Each refusal throws, so front() below is reached only with a non-empty path.
    if (path.empty()) refuse("it is empty");
    if (path.front() == '/') refuse("it is absolute");
    if (path.find('\\') != std::string_view::npos) refuse("it contains a backslash");
    if (path.find('\0') != std::string_view::npos) refuse("it contains a NUL character");
    std::size_t start = 0;
    while (true) {
        // "A//B" gives "A", then an empty segment at 2, and is refused. A trailing slash leaves
        // start at the path's length, which substr accepts and returns as empty, so "A/" is
        // refused too. Only whole segments are compared: "a..b" passes.
        const std::size_t end = path.find('/', start);
        const std::string_view segment =
            path.substr(start, end == std::string_view::npos ? end : end - start);
        if (segment.empty()) refuse("it has an empty segment");
        if (segment == "..") refuse("it contains '..'");
        if (segment == ".") refuse("it contains '.'");
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

bool Resources::IsLoadingOnThisThread(std::string_view path, std::type_index type) {
    return std::any_of(loadingStack.begin(), loadingStack.end(), [&](const auto& entry) {
        return entry.first == path && entry.second == type;
    });
}

// Returns null only when no file matches; a refused path, a missing loader, a cycle or a failed
// read or decode throws.
std::shared_ptr<void> Resources::LoadErased(std::string_view path, std::type_index type) {
    CheckPath(path);
    State& s = TheState();
    std::vector<std::string> roots;
    unsigned generation = 0;
    {
        std::lock_guard lock(s.cacheMutex);
        if (auto it = s.cache.find(std::pair(path, type)); it != s.cache.end())
            if (auto alive = it->second.asset.lock()) return alive;
        // Copied together, so that the file search runs unlocked on one consistent set of roots
        // and the generation tells later whether it is still current.
        roots = s.roots;
        generation = s.generation;
    }
    const std::pair<std::string, std::type_index> key(std::string(path), type);
    auto loader = RequireLoader(path, type);
    if (IsLoadingOnThisThread(path, type))
        throw ResourceError("'" + key.first + "' refers back to itself");

    const auto found = FindFile(roots, key.first, loader->extensions);
    if (!found) return nullptr;
    const auto& [rootPath, file, shown] = *found;
    {
        // CheckPath sees only the text; a link below the root could still lead elsewhere, so the
        // resolved paths are compared. The second call is skipped after an error because its
        // success would clear ec.
        std::error_code ec;
        const fs::path realRoot = fs::canonical(rootPath, ec);
        const fs::path realFile = ec ? fs::path() : fs::canonical(file, ec);
        if (ec || !Within(realRoot, realFile))
            throw ResourceError(shown + ": leads outside the resource root");
    }

    const std::vector<std::byte> bytes = ReadFile(file, shown);
    std::shared_ptr<void> asset;
    {
        LoadingScope scope(key.first, type);
        try {
            // Decoders may load further assets through this function, which locks cacheMutex
            // again; holding that non-recursive mutex here would deadlock.
            asset = loader->decode(bytes, shown);
        } catch (const ResourceError&) {
            // TemplateError passes here as well, keeping its type and its own message; other
            // exceptions get the file's name put in front.
            throw;
        } catch (const std::exception& e) {
            throw ResourceError(shown + ": " + e.what());
        }
    }
    if (!asset) throw ResourceError(shown + ": could not be decoded as " + loader->typeName);

    std::lock_guard lock(s.cacheMutex);
    if (generation != s.generation) return asset;  // the roots changed meanwhile
    auto& entry = s.cache[key];
    // Two threads may decode the same file at once. The later one drops its copy, so both callers
    // share one object.
    if (auto alive = entry.asset.lock()) return alive;  // another thread was first
    entry = CacheEntry{asset, asset.get()};
    // Must follow the assignment: until then the new entry is expired and would be swept out too.
    std::erase_if(s.cache, [](const auto& item) { return item.second.asset.expired(); });
    return asset;
}

void Resources::StartAsyncErased(
    std::string_view path, std::type_index type,
    std::function<void(std::shared_ptr<void>, std::exception_ptr)> onDone) {
    // Both checks run on the calling thread, so a bad path or an unregistered type throws at once
    // instead of reaching onDone.
    CheckPath(path);
    RequireLoader(path, type);
    struct Result {
        std::shared_ptr<void> asset;
        std::exception_ptr error;
    };
    auto result = std::make_shared<Result>();
    // The context is captured at the request and made current on the worker, because TheState
    // looks up the current one. It is a plain pointer, so the context must outlive the load. The
    // lambda moves its captures out and can run only once.
    auto start = [result, p = std::string(path), type, context = &EngineContext::Current(),
                  onDone = std::move(onDone)]() mutable {
        WorkerPool::RunThen(
            [result, p = std::move(p), type, context] {
                const EngineContext::UseOnThisThread use(*context);
                try {
                    result->asset = LoadErased(p, type);
                } catch (...) {
                    result->error = std::current_exception();
                }
            },
            [result, onDone = std::move(onDone)] {
                // A missing file is no error: onDone then gets a null asset and a null exception.
                if (result->error) Debug::LogException(result->error);
                onDone(std::move(result->asset), result->error);
            });
    };
    {
        State& s = TheState();
        std::lock_guard lock(s.cacheMutex);
        if (s.holds > 0) {
            s.held.emplace_back(std::move(start));
            return;
        }
    }
    start();
}

// A hold counts in the context current at that moment, so it must also end under that context.
Resources::BackgroundLoadHold::BackgroundLoadHold() {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    ++s.holds;
}

// Ends the hold early. If it was the last one, the waiting loads are discarded and their onDone is
// never called; if others remain, the loads stay queued.
void Resources::BackgroundLoadHold::Drop() {
    if (dropped_) return;
    dropped_ = true;
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    if (--s.holds == 0) s.held.clear();
}

Resources::BackgroundLoadHold::~BackgroundLoadHold() {
    if (dropped_) return;
    std::vector<std::function<void()>> waiting;
    {
        State& s = TheState();
        std::lock_guard lock(s.cacheMutex);
        if (--s.holds == 0) waiting.swap(s.held);
    }
    // Started after the lock is released, in the order they were asked for.
    for (auto& start : waiting) start();
}

// Only the cache forgets the asset: its users keep it, and the next load of its path decodes a new
// object.
void Resources::UnloadErased(const void* asset) {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    std::erase_if(s.cache, [asset](const auto& item) { return item.second.address == asset; });
}

void Resources::UnloadAll() {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    s.cache.clear();
    // Keeps loads already under way from putting their assets into the emptied cache.
    ++s.generation;
}

std::size_t Resources::CachedCount() {
    State& s = TheState();
    std::lock_guard lock(s.cacheMutex);
    // Expired entries stay in the map until the next store sweeps them, so its size would count
    // too many.
    return static_cast<std::size_t>(
        std::count_if(s.cache.begin(), s.cache.end(),
                      [](const auto& item) { return !item.second.asset.expired(); }));
}

}  // namespace Engine
