// A replay file: what a recorded run needs to be played again bit for bit, one JSON
// object a line (the README lists every line). The first line is the header — what the
// run started from — and the last the end mark; between them, in frame order, the real
// time steps (on the real clock), every pointer event with the frame whose input poll
// took it, pauses of the application, and a hash of the simulation's state at the end of
// every frame in which a tenth fixed step ran (with the full state when asked).
//
// ReadReplay refuses a file it cannot trust with a ReplayError naming the line; the
// checks of the header against this build (format, resources) are the player's.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/SimulationState.h"
#include "engine/input/InputSystem.h"

namespace App {

struct ReplayHeader {
    static constexpr int CurrentFormat = 1;

    int format = CurrentFormat;
    std::string gameVersion;
    std::string resources;  // ResourceFolderHash of the folder played with
    std::uint64_t seed = 1;
    double fixedStep = 0.02;
    int screenWidth = 1080;
    int screenHeight = 2340;
    float screenDpi = 420.f;
    ClockMode clock = ClockMode::Virtual;
    double frameStep = 1.0 / 60.0;  // the virtual clock's step
    bool autoplay = false;          // who drew the strokes (for the reader; a replay feeds them)
    // The stored progress the run started from; unset where the store had none.
    std::optional<int> levelIndex;
    std::optional<std::string> saveData;
};

struct ReplayInput {
    long long frame = 0;  // the frame whose input poll took the event
    Engine::InputSystem::Event event;
};

struct ReplayPause {
    long long frame = 0;  // applied after this frame
    bool paused = false;
};

struct ReplayHash {
    long long frame = 0;  // checked at the end of this frame
    int levelIndex = 0;
    std::uint64_t hash = 0;
    std::optional<SimulationState> state;  // with --record-states
    int line = 0;                          // where it was read (for messages)
};

struct Replay {
    ReplayHeader header;
    std::vector<double> frameTimes;  // real seconds of frames 1, 2, … (real clock only)
    std::vector<ReplayInput> inputs;
    std::vector<ReplayPause> pauses;
    std::vector<ReplayHash> hashes;
    long long frames = 0;  // frames the run lasted
};

// A file that cannot be read as a replay; the message starts with "FILE line N: ".
class ReplayError : public std::runtime_error {
public:
    ReplayError(const std::string& message, int line) : std::runtime_error(message), line_(line) {}
    int line() const { return line_; }

private:
    int line_;
};

Replay ReadReplay(const std::filesystem::path& file);

// Hash of a folder's files (relative paths and contents, in path order), as hex text.
std::string ResourceFolderHash(const std::filesystem::path& folder);

// Writes a replay as the run goes; every line is written when it is known. Throws
// std::runtime_error when the file cannot be written.
class ReplayWriter {
public:
    // Real time steps are written in lines of this many frames.
    static constexpr int TimesPerLine = 60;

    ReplayWriter(const std::filesystem::path& file, const ReplayHeader& header);
    ~ReplayWriter();
    ReplayWriter(const ReplayWriter&) = delete;
    ReplayWriter& operator=(const ReplayWriter&) = delete;

    // The real step of the next frame, in whole microseconds.
    void FrameTime(long long frame, long long microseconds);
    void Input(const ReplayInput& input);
    void Pause(const ReplayPause& pause);
    void Hash(const ReplayHash& hash);
    // The end mark; nothing may follow.
    void End(long long frames);

private:
    void FlushTimes();
    void Line(const std::string& text);

    std::filesystem::path file_;
    std::ofstream out_;
    long long timesFrom_ = 0;
    std::vector<long long> times_;
    bool ended_ = false;
};

}  // namespace App
