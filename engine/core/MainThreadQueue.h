// Work handed back to the main thread. Any thread may post; the frame loop drains the
// queue once per frame on the main thread, running the functions in the order they were
// posted. A function posted while the queue drains runs on the next drain.
#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

class MainThreadQueue {
public:
    static void Post(std::function<void()> work);
    // Runs everything posted before this call. A function that throws is logged as an
    // exception and the rest still run. Must be called on the main thread.
    static void Drain();
    static std::size_t PendingCount();

    // The main thread is the one that started the program until another binds itself.
    static void BindToCurrentThread();
    static bool IsMainThread();
};

}  // namespace Engine
