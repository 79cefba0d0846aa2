// The start-up's phases, for --timings: the moment each phase ended, in milliseconds
// since the program started (its static initialisation, a millisecond or two after the
// process was made), and phases measured as a sum of pieces (texture uploads).
// Main thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class StartupTimings {
public:
    struct Phase {
        std::string name;
        double endMs;     // since the program started; negative for a summed phase
        double lengthMs;  // its own length: from the phase before it, or the sum
    };

    // Milliseconds since the program started.
    static double Now();
    // The phase `name` ended now; its length runs from the end of the phase before.
    static void Mark(std::string_view name);
    // Adds `ms` to the summed phase `name` (made on first use).
    static void Add(std::string_view name, double ms);
    static const std::vector<Phase>& Phases();
    // One line per phase: "  <name>  <end> ms  (<length> ms)".
    static std::string Report();
    static void Reset();
};

}  // namespace Engine
