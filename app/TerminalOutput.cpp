/*
 * Words the results of a run for the terminal and makes the filter for engine messages on stderr.
 * LevelLine describes one level record, RunSummary adds up all of them, and both use Plural for
 * counts. QuietTerminal stands apart: it looks at the cache file once and returns a filter that
 * keeps what it found.
 */
#include "app/TerminalOutput.h"

#include <fmt/format.h>
#include <system_error>

namespace App {

namespace {

std::string Plural(int n, const char* one, const char* many) {
    return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

std::string LevelLine(const LevelRecord& level) {
    const int shown = level.levelIndex + 1;
    if (!level.cleared.has_value())
        return fmt::format("Level {} not finished: the run ended during it", shown);
    if (*level.cleared)
        return fmt::format("Level {} cleared in {}, {:.1f} s", shown,
                           Plural(level.turns, "turn", "turns"), level.playSeconds);
    switch (level.death) {
        case Death::Bullet:
            return fmt::format("Level {} failed: hit by a bullet", shown);
        case Death::Barrel:
            return fmt::format("Level {} failed: caught by a barrel", shown);
        case Death::None:
            break;
    }
    return fmt::format("Level {} failed", shown);
}

std::string RunSummary(const RunReport& report) {
    int cleared = 0;
    int unfinished = 0;
    int turns = 0;
    double play = 0;
    for (const LevelRecord& l : report.levels) {
        cleared += l.cleared.value_or(false) ? 1 : 0;
        unfinished += l.cleared.has_value() ? 0 : 1;
        turns += l.turns;
        play += l.playSeconds;
    }
    // Failed levels are what remains: 5 played, 3 cleared and 1 not finished leave 1 failed.
    const int played = static_cast<int>(report.levels.size());
    const std::string notFinished = unfinished > 0 ? fmt::format(", {} not finished", unfinished) : "";
    return fmt::format("{} played: {} cleared, {} failed{}, {}, {:.1f} s of play, run in {:.1f} s",
                       Plural(played, "level", "levels"), cleared, played - cleared - unfinished,
                       notFinished, Plural(turns, "turn", "turns"), play, report.wallSeconds);
}

Engine::Debug::StderrFilter QuietTerminal(const std::filesystem::path& cacheFile) {
    std::error_code ec;
    // Must be asked before the run creates the file, since the filter keeps this answer
    // throughout. exists gives false on an error too, which then counts as a first start.
    const bool firstStart = !std::filesystem::exists(cacheFile, ec);
    const std::string notFound =
        std::make_error_code(std::errc::no_such_file_or_directory).message();
    return [firstStart, cache = cacheFile.string(), notFound](const Engine::LogMessage& m) {
        if (m.type == Engine::LogType::Log) return false;
        // Both the path and the system's not-found text must appear, so a warning that the cache
        // could not be read for another reason still gets true.
        const bool missingCache = m.type == Engine::LogType::Warning &&
                                  m.message.find(cache) != std::string::npos &&
                                  m.message.find(notFound) != std::string::npos;
        return !(firstStart && missingCache);
    };
}

}  // namespace App
