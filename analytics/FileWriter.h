// Writes whole files in the background, one at a time, in the order the writes were
// asked for, and reports each result to a callback on the main thread. Each write
// replaces its file atomically (temporary file, flush, rename), so a failure or a crash
// part-way leaves the old content. Call it from the main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Vortil {

class FileWriter {
public:
    // Gets the write's failure, or null after a successful write.
    using Callback = std::function<void(std::exception_ptr)>;
    // Gets the file's bytes and the failure (null on success; the bytes are then empty).
    using LoadCallback =
        std::function<void(std::vector<std::uint8_t> bytes, std::exception_ptr error)>;

    // One queued write.
    class Item {
    public:
        std::string path;
        std::shared_ptr<const std::vector<std::uint8_t>> bytes;
        Callback onComplete;  // may be empty
    };

    FileWriter();
    // Writes already queued still run to the end (their callbacks too) once this object
    // is gone, as long as the main-thread queue is drained.
    ~FileWriter() = default;
    FileWriter(const FileWriter&) = delete;
    FileWriter& operator=(const FileWriter&) = delete;

    // Queues `text` as UTF-8 without a byte-order mark.
    void SaveAsync(std::string path, std::string_view text, Callback onComplete = {});
    // Queues the bytes; the first item of an empty queue starts the writing loop.
    void SaveAsync(std::string path, std::vector<std::uint8_t> bytes, Callback onComplete = {});

    // Writes queued or under way.
    std::size_t PendingCount() const { return state_->queue.size(); }

    // Reads a whole file in the background and hands it to `onComplete` on the main
    // thread. Not ordered with respect to queued writes.
    static void LoadBinaryAsync(std::string path, LoadCallback onComplete);

private:
    struct State {
        std::deque<Item> queue;
    };
    // Writes the front item, then continues with the next one from its completion.
    static void Process(std::shared_ptr<State> state);

    std::shared_ptr<State> state_;
};

}  // namespace Vortil
