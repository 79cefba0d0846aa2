// A few background threads for the engine's own slow work (file reads and writes,
// decoding). Work items may run concurrently and in any order; a caller that needs an
// order starts the next item from the previous one's completion. An exception thrown by
// work is caught and logged. Completions run on the main thread through MainThreadQueue.
//
// Where there are no threads (the web build) the pool has none: work waits in a queue
// and runs on the main thread between frames, when the host calls RunQueued, or in
// WaitIdle.
#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

class WorkerPool {
public:
    static void Run(std::function<void()> work);
    // Runs `work` on a worker, then posts `onDone` to the main thread. `onDone` is posted
    // even when `work` threw (after the exception is logged), so a waiting caller never
    // hangs; a caller that must tell failure apart records it from inside `work`.
    static void RunThen(std::function<void()> work, std::function<void()> onDone);
    // Blocks until no work is queued or running (completions may still wait in the
    // main-thread queue). Not callable from a worker.
    static void WaitIdle();
    // Runs the work queued so far on the calling (main) thread and returns how many items
    // ran; with worker threads (every native build) there is never any and it returns 0.
    static std::size_t RunQueued();
    // 0 where work runs on the main thread.
    static std::size_t ThreadCount();
    static bool IsWorkerThread();
};

}  // namespace Engine
