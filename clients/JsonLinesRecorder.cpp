/*
 * Buffers lines in memory and moves them to the file in batches. Append adds to pending and posts
 * one hand-off to the main-thread queue, which passes WritePending to a worker, while Flush calls
 * WritePending directly. The posted closures hold the shared State and not the recorder, so they
 * stay valid after it is destroyed.
 */
#include "clients/JsonLinesRecorder.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include <fmt/format.h>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"

namespace Clients {

JsonLinesRecorder::JsonLinesRecorder(std::string path) : state_(std::make_shared<State>()) {
    state_->path = std::move(path);
}

JsonLinesRecorder::~JsonLinesRecorder() {
    Flush();
}

void JsonLinesRecorder::Append(const nlohmann::ordered_json& line) {
    std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    text.push_back('\n');
    {
        std::lock_guard lock(state_->bufferMutex);
        state_->pending += text;
    }
    // One hand-off per frame keeps the worker and its lock out of the way of a burst.
    if (!state_->handOffPosted) {
        state_->handOffPosted = true;
        Engine::MainThreadQueue::Post([state = state_] {
            // Cleared before the worker starts, so a line appended from here on posts its own
            // hand-off.
            state->handOffPosted = false;
            Engine::WorkerPool::Run([state] { state->WritePending(); });
        });
    }
}

void JsonLinesRecorder::Flush() {
    state_->WritePending();
}

void JsonLinesRecorder::State::WritePending() {
    // Held from the swap to the end of the write, so a later batch cannot overtake this one.
    // bufferMutex is taken only briefly inside it, so Append does not wait for the disk.
    std::lock_guard fileLock(fileMutex);
    std::string data;
    {
        std::lock_guard lock(bufferMutex);
        data.swap(pending);
    }
    // With nothing pending the file is not opened, so it is not created either.
    if (data.empty()) return;

    std::size_t written = 0;
    int error = 0;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0666);
    if (fd < 0) {
        error = errno;
    } else {
        while (written < data.size()) {
            // write may accept only part of the data, so each pass resumes at written; an
            // interrupted call is simply repeated.
            const ssize_t n = ::write(fd, data.data() + written, data.size() - written);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                error = errno;
                break;
            }
            written += static_cast<std::size_t>(n);
        }
        ::close(fd);
    }
    if (error == 0) {
        failing = false;
        return;
    }
    // Keep what did not reach the file, ahead of anything appended meanwhile.
    {
        std::lock_guard lock(bufferMutex);
        // If 10 of 30 bytes were written, bytes 10 to 29 go back to the front and the next write
        // resumes there without repeating any.
        pending.insert(0, data, written, std::string::npos);
    }
    if (!failing) {
        failing = true;
        Engine::Debug::LogError(
            fmt::format("cannot record to {}: {}", path, std::generic_category().message(error)));
    }
}

}  // namespace Clients
