/*
 * Saves join a deque held in shared state, where the front item is the one being written. Its
 * write runs on a worker; the completion step then reports the result, removes the item and starts
 * the next, so two queued writes do not overlap. The completion holds the state by shared pointer,
 * which lets the loop outlive the writer. Loads bypass the queue and carry their bytes or error
 * back in a shared result.
 */
#include "analytics/FileWriter.h"

#include "analytics/WholeFile.h"
#include "engine/core/Debug.h"
#include "engine/core/WorkerPool.h"

namespace Vortil {
namespace {

// A callback's own failure must not stop the queue: it is logged and the loop goes on.
template <typename Fn>
void CallGuarded(const Fn& fn) {
    try {
        fn();
    } catch (...) {
        Engine::Debug::LogException(std::current_exception());
    }
}

}  // namespace

FileWriter::FileWriter() : state_(std::make_shared<State>()) {}

void FileWriter::SaveAsync(std::string path, std::string_view text, Callback onComplete) {
    SaveAsync(std::move(path), std::vector<std::uint8_t>(text.begin(), text.end()),
              std::move(onComplete));
}

void FileWriter::SaveAsync(std::string path, std::vector<std::uint8_t> bytes, Callback onComplete) {
    state_->queue.push_back(
        Item{std::move(path), std::make_shared<const std::vector<std::uint8_t>>(std::move(bytes)),
             std::move(onComplete)});
    // A size of 1 means the queue was empty and no loop is running; with more, the running loop
    // reaches this item by itself.
    if (state_->queue.size() == 1) Process(state_);
}

void FileWriter::Process(std::shared_ptr<State> state) {
    // The worker only reads the item's path and bytes; the queue itself stays on the
    // main thread.
    const Item& front = state->queue.front();
    auto error = std::make_shared<std::exception_ptr>();
    Engine::WorkerPool::RunThen(
        [path = front.path, bytes = front.bytes, error] {
            try {
                WholeFile::WriteAtomically(path, *bytes);
            } catch (...) {
                *error = std::current_exception();
            }
        },
        [state, error] {
            if (const Callback& onComplete = state->queue.front().onComplete) {
                CallGuarded([&] { onComplete(*error); });
            }
            // The item leaves only after its callback, so a save made inside the callback finds a
            // size of at least 2 and does not start a second loop.
            state->queue.pop_front();
            if (!state->queue.empty()) Process(state);
        });
}

void FileWriter::LoadBinaryAsync(std::string path, LoadCallback onComplete) {
    struct Result {
        std::vector<std::uint8_t> bytes;
        std::exception_ptr error;
    };
    auto result = std::make_shared<Result>();
    Engine::WorkerPool::RunThen(
        [path = std::move(path), result] {
            try {
                result->bytes = WholeFile::Read(path);
            } catch (...) {
                result->error = std::current_exception();
            }
        },
        [result, onComplete = std::move(onComplete)] {
            // The worker has finished with the result by now, so its bytes can be moved out
            // instead of copied.
            if (onComplete)
                CallGuarded([&] { onComplete(std::move(result->bytes), result->error); });
        });
}

}  // namespace Vortil
