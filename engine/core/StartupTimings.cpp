/*
 * Marked and summed phases share one list in the engine context, in order of first recording. A
 * negative endMs tells a summed phase apart, and Mark, Add and Report all branch on it.
 */
#include "engine/core/StartupTimings.h"

#include <fmt/format.h>

#include <chrono>

#include "engine/core/EngineContext.h"

namespace Engine {

namespace {

// A steady clock never runs backwards, so no marked length comes out negative.
const std::chrono::steady_clock::time_point programStart = std::chrono::steady_clock::now();

struct Phases {
    std::vector<StartupTimings::Phase> phases;
};

std::vector<StartupTimings::Phase>& Table() {
    return EngineContext::Current().Part<Phases>().phases;
}

}  // namespace

double StartupTimings::Now() {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() -
                                                     programStart)
        .count();
}

// Summed phases are skipped when looking for the previous end: marks at 100 and 250 ms give
// lengths 100 and 150, whatever was added between.
void StartupTimings::Mark(std::string_view name) {
    const double now = Now();
    double previous = 0;
    for (const Phase& p : Table())
        if (p.endMs >= 0) previous = p.endMs;
    Table().push_back({std::string(name), now, now - previous});
}

void StartupTimings::Add(std::string_view name, double ms) {
    // A marked phase of the same name is not matched; the sum gets its own entry.
    for (Phase& p : Table())
        if (p.endMs < 0 && p.name == name) {
            p.lengthMs += ms;
            return;
        }
    Table().push_back({std::string(name), -1, ms});
}

const std::vector<StartupTimings::Phase>& StartupTimings::Phases() {
    return Table();
}

std::string StartupTimings::Report() {
    std::string out;
    for (const Phase& p : Table())
        out += p.endMs >= 0
                   ? fmt::format("  {:<20} {:8.1f} ms  ({:.1f} ms)\n", p.name, p.endMs, p.lengthMs)
                   : fmt::format("  {:<20} {:>8}     ({:.1f} ms in all)\n", p.name, "", p.lengthMs);
    return out;
}

// The program start stays, so the next Mark measures its length from there.
void StartupTimings::Reset() {
    Table().clear();
}

}  // namespace Engine
