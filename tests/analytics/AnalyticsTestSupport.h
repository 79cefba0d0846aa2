// Small helpers for the analytics tests: a fresh data folder per test and a stand-in for
// frames (drain background work and the main-thread queue until something holds).
#pragma once

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include <unistd.h>

#include "engine/core/MainThreadQueue.h"
#include "engine/core/WorkerPool.h"
#include "support/TempFolder.h"

namespace AnalyticsTest {

using TempFolder = Testing::TempFolder;

// One "frame" of background completions: waits for the workers, then drains.
inline void RunFrame() {
    Engine::WorkerPool::WaitIdle();
    Engine::MainThreadQueue::Drain();
}

inline bool RunFramesUntil(const std::function<bool()>& done, int maxFrames = 200) {
    for (int i = 0; i < maxFrames && !done(); ++i) RunFrame();
    return done();
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

}  // namespace AnalyticsTest
