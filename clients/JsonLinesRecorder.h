// Appends JSON objects to a file, one per line, in the order they are handed in. The
// file is written off the main thread: the lines of a frame are handed to a worker when
// the main-thread queue is next drained (once per frame), so every frame's lines reach
// the file by the next frame; Flush (and the destructor, at exit) writes the rest on the
// calling thread. Append from the main thread only. The local backends of the outside
// clients share one recorder per file.
#pragma once

#include <memory>
#include <mutex>
#include <string>

#include <nlohmann/json.hpp>

namespace Clients {

class JsonLinesRecorder {
public:
    explicit JsonLinesRecorder(std::string path);
    ~JsonLinesRecorder();
    JsonLinesRecorder(const JsonLinesRecorder&) = delete;
    JsonLinesRecorder& operator=(const JsonLinesRecorder&) = delete;

    // Text that is not valid UTF-8 is recorded with U+FFFD in place of the bad bytes.
    void Append(const nlohmann::ordered_json& line);
    // Writes everything appended so far before it returns. Lines that could not be
    // written (the failure is logged) stay queued for the next write.
    void Flush();

    const std::string& Path() const { return state_->path; }

private:
    struct State {
        std::string path;
        std::mutex bufferMutex;  // guards pending
        std::string pending;
        bool handOffPosted = false;  // main thread only
        std::mutex fileMutex;        // one writer at a time, so batches land in order
        bool failing = false;        // the last write failed (logged once per failing run)
        void WritePending();
    };
    std::shared_ptr<State> state_;
};

}  // namespace Clients
