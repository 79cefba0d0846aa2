// The engine's state outside the scene, in one object: what the static facades read and
// write — Application (platform, reachability, data folder, hooks, quit and focus), Screen,
// Random, PlayerPrefs (the open store), StartupTimings, DefaultVibration's hooks, the
// installed PlatformBridge, LayerMask's names, QualitySettings, RenderSettings, and
// Resources' root and cache. Each facade keeps its part as a plain struct private to its
// source file; the part is made with its defaults the first time the facade is used in a
// context.
//
// Who owns it: the program. A process has a context of its own from the start; main()
// makes one for the run and GameHost runs in it; each test fixture makes a fresh one.
// A context made is current while it lives and puts the previous one back when it goes
// (contexts end in the reverse order they were made), so a fixture starts from every
// default in one step and leaves nothing behind.
//
// Not here: the scene (each World owns its objects, time, tasks and tweens; World::Current
// finds it), the log (one per process: workers may log while the process ends), and what
// is chosen once at start-up for the whole process (component types and their fields, enum
// names, resource loaders, animation events, the audio output new worlds use), which
// every context shares.
//
// Contexts are made and destroyed on the main thread; destroying one first waits for
// background work, which may be reading it. Background work runs in the context that was
// current where it started when the facade says so (Resources' background loads).
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <mutex>
#include <vector>

namespace Engine {

class EngineContext {
public:
    EngineContext();
    ~EngineContext();
    EngineContext(const EngineContext&) = delete;
    EngineContext& operator=(const EngineContext&) = delete;

    // On this thread: the context a UseOnThisThread names, else the one made last and
    // still alive, else the process's own.
    static EngineContext& Current();

    // The part of type T, made (default-constructed) on first use. The reference stays
    // valid for the context's life.
    template <typename T>
    T& Part() {
        static const std::size_t slot = TakeSlot();
        if (void* part = slots_[slot].load(std::memory_order_acquire))
            return *static_cast<T*>(part);
        return *static_cast<T*>(Make(
            slot, [] { return static_cast<void*>(new T()); },
            [](void* part) { delete static_cast<T*>(part); }));
    }

    // Makes `context` current on this thread while it lives (background work started in
    // one context runs in it even if the main thread has moved on).
    class UseOnThisThread {
    public:
        explicit UseOnThisThread(EngineContext& context);
        ~UseOnThisThread();
        UseOnThisThread(const UseOnThisThread&) = delete;
        UseOnThisThread& operator=(const UseOnThisThread&) = delete;

    private:
        EngineContext* previous_;
    };

private:
    struct ProcessTag {};
    explicit EngineContext(ProcessTag);

    static constexpr std::size_t MaxParts = 32;
    static std::size_t TakeSlot();
    void* Make(std::size_t slot, void* (*create)(), void (*destroy)(void*));

    struct Owned {
        std::size_t slot;
        void* part;
        void (*destroy)(void*);
    };
    std::array<std::atomic<void*>, MaxParts> slots_{};
    std::recursive_mutex makeMutex_;  // a part's constructor may use another part
    std::vector<Owned> owned_;        // in the order made; destroyed in reverse
    EngineContext* previous_ = nullptr;
};

}  // namespace Engine
