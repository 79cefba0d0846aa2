// Shared pieces of the libFuzzer targets: the input as text, a quiet log, and the check
// that stops a run when a reader breaks one of its promises (libFuzzer keeps the input).
// A target may throw only the error its reader documents; anything else escaping it is
// a finding too (libFuzzer reports the abort of an uncaught exception).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/MainThreadQueue.h"

namespace Fuzz {

inline std::string_view Text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// Once per process: log messages go nowhere, main-thread work runs on this thread.
inline void Quiet() {
    Engine::Debug::SetStderrEnabled(false);
    Engine::MainThreadQueue::BindToCurrentThread();
}

inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

}  // namespace Fuzz
