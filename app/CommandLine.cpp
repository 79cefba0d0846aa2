/*
 * Turns the argument list into Options or a single error message. ParseCommandLine goes through
 * the arguments once, checking each value by itself, and applies the rules between options after
 * that, so those rules hold whatever order the options came in. The first failure ends the
 * parsing. Defaults that depend on other options, such as the virtual clock without a window, are
 * filled in once the options they depend on are settled. MakePathsAbsolute is a separate pass over
 * the path options.
 */
#include "app/CommandLine.h"

#include <fmt/format.h>
#include <charconv>
#include <cmath>
#include <functional>
#include <map>

namespace App {

namespace {

// Succeeds when from_chars consumes the whole text: "12x" stops at the x and is refused, as are a
// leading space or plus sign and a number too large for the type.
bool ParseInt(const std::string& text, long long& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// For an unsigned type from_chars accepts no minus sign, so "-1" fails instead of wrapping to a
// huge number.
bool ParseUnsigned(const std::string& text, std::uint64_t& out) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && !text.empty();
}

// std::stod throws when there is no number or it is out of range, hence the catch. `used` exposes
// trailing text, as in "1.5s", and isfinite refuses "inf" and "nan", which stod accepts.
bool ParseDouble(const std::string& text, double& out) {
    try {
        std::size_t used = 0;
        out = std::stod(text, &used);
        return used == text.size() && std::isfinite(out);
    } catch (...) {
        return false;
    }
}

// What looks like an option cannot be an option's value: "--data-dir --autoplay" is a
// forgotten folder, not a folder named "--autoplay".
bool LooksLikeOption(const std::string& text) {
    // Other texts with a single dash count as values, so "--dpi -5" gets the message about the
    // range, not the one about a missing number.
    return text.starts_with("--") || text == "-h";
}

}  // namespace

// The ranges and defaults here are plain text, tied to nothing in the parser; a changed limit or a
// new option has to be written in both places.
std::string UsageText() {
    return "usage: inkblade [options]\n"
           "\n"
           "  --help                 show this text\n"
           "  --headless             no window, no rendering, no audio output (virtual clock)\n"
           "  --offscreen            render without a window\n"
           "  --autoplay             the built-in player draws the strokes\n"
           "  --levels N             play N level cycles, then exit (N >= 1)\n"
           "  --data-dir DIR         where progress and logs are kept\n"
           "                         (default: ~/.local/share/inkblade)\n"
           "  --reset-progress       clear the progress kept in the data folder, then exit\n"
           "  --verbose              show the whole log on the terminal, not only warnings\n"
           "  --resources DIR        the game's resource folder (default: found next to the\n"
           "                         program, in ../share/inkblade/resources or ../resources)\n"
           "  --seed S               seed for the run's random numbers (default 1)\n"
           "  --report FILE          write a JSON report of the levels played\n"
           "  --screen WxH           screen size in pixels (default 1080x2340)\n"
           "  --dpi D                screen density (default 420)\n"
           "  --clock real|virtual   frame clock (headless default: virtual)\n"
           "  --frame-step SECONDS   real seconds per frame on the virtual clock (default 1/60)\n"
           "  --frames N             stop after N frames\n"
           "  --timings              print the start-up's phases in milliseconds, and at the end\n"
           "                         each frame phase's mean milliseconds a frame\n"
           "  --screenshot FILE      write a PNG of the last frame (with --frames, or at exit)\n"
           "  --screenshots DIR      with --autoplay: a PNG when each level waits for its first\n"
           "                         stroke and on each win or fail overlay (or with --replay)\n"
           "  --record FILE          write the run as a replay (one JSON object a line)\n"
           "  --record-states        with --record: the full state beside each hash (bigger\n"
           "                         file; a differing replay then names object and field)\n"
           "  --replay FILE          play a replay back headless and check every state hash:\n"
           "                         exit 0 when all agree, 3 at the first that differs,\n"
           "                         2 for a file that is damaged or made with other\n"
           "                         resources or another format\n"
           "  --window               with --replay: watch it in a window (at --replay-speed 1)\n"
           "  --replay-speed X       with --replay: X recorded seconds per second of the wall\n"
           "  --replay-force         with --replay: play it despite other resources or format\n";
}

ParseResult ParseCommandLine(const std::vector<std::string>& args) {
    ParseResult r;
    Options& o = r.options;
    bool clockGiven = false;
    std::string playOption;               // an option that asks for play, which a reset does not do
    std::string optionAsValue;            // the option found where a value was due
    std::vector<std::string> runOptions;  // given options that a replay's header decides
    // Returns a copy of the result, so the options read before the failure are still in it beside
    // the message.
    auto fail = [&](std::string message) {
        // For "--data-dir --autoplay" this gives "--data-dir needs a folder, not the option
        // '--autoplay'".
        r.error = optionAsValue.empty()
                      ? std::move(message)
                      : fmt::format("{}, not the option '{}'", message, optionAsValue);
        return r;
    };

    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the next argument and moves `i` past it, so the loop does not read the value as an
        // option. Each caller fails at once on false, so `optionAsValue` cannot slip into a later
        // message.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            if (LooksLikeOption(args[i + 1])) {
                optionAsValue = args[i + 1];
                return false;
            }
            out = args[++i];
            return true;
        };
        // Keeps the first option that a reset does not go with, for the message after the loop.
        // --help lands here too, but that check lets it through.
        if (arg != "--data-dir" && arg != "--verbose" && arg != "--reset-progress" &&
            playOption.empty())
            playOption = arg;
        std::string v;
        // Collected here and judged after the loop, because --replay may come later on the line
        // than the options it rules out.
        static const char* const fromReplay[] = {"--autoplay",   "--levels", "--seed",
                                                 "--screen",     "--dpi",    "--clock",
                                                 "--frame-step", "--frames", "--data-dir"};
        for (const char* name : fromReplay)
            if (arg == name) runOptions.push_back(arg);
        if (arg == "--help" || arg == "-h") {
            // Parsing goes on, so a bad argument after --help still ends in an error.
            o.help = true;
        } else if (arg == "--verbose") {
            o.verbose = true;
        } else if (arg == "--reset-progress") {
            o.resetProgress = true;
        } else if (arg == "--headless") {
            o.headless = true;
        } else if (arg == "--offscreen") {
            o.offscreen = true;
        } else if (arg == "--autoplay") {
            o.autoplay = true;
        } else if (arg == "--levels") {
            long long n = 0;
            if (!value(v)) return fail("--levels needs a number");
            // The range is checked on the long long, so the cast to int below cannot lose digits.
            if (!ParseInt(v, n) || n < 1 || n > 1000000)
                return fail(
                    fmt::format("--levels: '{}' is not a whole number from 1 to 1000000", v));
            o.levels = static_cast<int>(n);
        } else if (arg == "--data-dir") {
            // An empty argument is refused because an empty path in Options is treated as one not
            // given.
            if (!value(v) || v.empty()) return fail("--data-dir needs a folder");
            o.dataDir = v;
        } else if (arg == "--resources") {
            if (!value(v) || v.empty()) return fail("--resources needs a folder");
            o.resourceDir = v;
        } else if (arg == "--timings") {
            o.timings = true;
        } else if (arg == "--seed") {
            if (!value(v)) return fail("--seed needs a number");
            if (!ParseUnsigned(v, o.seed))
                return fail(fmt::format("--seed: '{}' is not a whole number >= 0", v));
        } else if (arg == "--report") {
            if (!value(v) || v.empty()) return fail("--report needs a file");
            o.reportPath = v;
        } else if (arg == "--screen") {
            if (!value(v)) return fail("--screen needs WIDTHxHEIGHT");
            // Splits at the first 'x': "1080x2340" gives 1080 and 2340, while "1080x23x4" leaves
            // "23x4", which ParseInt refuses. The missing 'x' is tested first, before `x` is used
            // as a position.
            const auto x = v.find('x');
            long long w = 0, h = 0;
            if (x == std::string::npos || !ParseInt(v.substr(0, x), w) ||
                !ParseInt(v.substr(x + 1), h) || w < 16 || h < 16 || w > 16384 || h > 16384)
                return fail(fmt::format(
                    "--screen: '{}' is not WIDTHxHEIGHT with sides from 16 to 16384", v));
            o.screenWidth = static_cast<int>(w);
            o.screenHeight = static_cast<int>(h);
        } else if (arg == "--dpi") {
            double d = 0;
            if (!value(v)) return fail("--dpi needs a number");
            // A NaN would pass both comparisons; ParseDouble has already refused it.
            if (!ParseDouble(v, d) || d < 10 || d > 2000)
                return fail(fmt::format("--dpi: '{}' is not a density from 10 to 2000", v));
            o.screenDpi = static_cast<float>(d);
        } else if (arg == "--clock") {
            if (!value(v)) return fail("--clock needs real or virtual");
            if (v == "real")
                o.clock = ClockMode::Real;
            else if (v == "virtual")
                o.clock = ClockMode::Virtual;
            else
                return fail(fmt::format("--clock: '{}' is neither real nor virtual", v));
            // Recorded apart from the value, so that an explicit "--clock real" can be told from
            // the default and survives a headless run.
            clockGiven = true;
        } else if (arg == "--frame-step") {
            double s = 0;
            if (!value(v)) return fail("--frame-step needs seconds");
            // Zero is refused, as a virtual clock with that step would stand still; exactly one
            // second is allowed.
            if (!ParseDouble(v, s) || s <= 0 || s > 1)
                return fail(fmt::format("--frame-step: '{}' is not a step in (0, 1] seconds", v));
            o.frameStep = s;
        } else if (arg == "--frames") {
            long long n = 0;
            if (!value(v)) return fail("--frames needs a number");
            if (!ParseInt(v, n) || n < 1)
                return fail(fmt::format("--frames: '{}' is not a whole number >= 1", v));
            o.frames = n;
        } else if (arg == "--screenshot") {
            if (!value(v) || v.empty()) return fail("--screenshot needs a file");
            o.screenshotPath = v;
        } else if (arg == "--screenshots") {
            if (!value(v) || v.empty()) return fail("--screenshots needs a folder");
            o.screenshotDir = v;
        } else if (arg == "--record") {
            if (!value(v) || v.empty()) return fail("--record needs a file");
            o.recordPath = v;
        } else if (arg == "--record-states") {
            o.recordStates = true;
        } else if (arg == "--replay") {
            if (!value(v) || v.empty()) return fail("--replay needs a file");
            o.replayPath = v;
        } else if (arg == "--window") {
            o.window = true;
        } else if (arg == "--replay-speed") {
            double x = 0;
            if (!value(v)) return fail("--replay-speed needs a number");
            if (!ParseDouble(v, x) || x < 0.01 || x > 1000)
                return fail(
                    fmt::format("--replay-speed: '{}' is not a speed from 0.01 to 1000", v));
            o.replaySpeed = x;
        } else if (arg == "--replay-force") {
            o.replayForce = true;
        } else {
            return fail(fmt::format("unknown option '{}' (see --help)", arg));
        }
    }

    // "--reset-progress --seed 5" fails and names '--seed', while "--reset-progress --help"
    // passes.
    if (o.resetProgress && !o.help && !playOption.empty())
        return fail(
            fmt::format("--reset-progress goes with --data-dir only, not with '{}'", playOption));
    if (o.recordStates && o.recordPath.empty()) return fail("--record-states works with --record");
    // Options that only steer a replay are refused without one, not silently ignored.
    if (o.replayPath.empty()) {
        if (o.window) return fail("--window works with --replay (a run without it has a window)");
        if (o.replaySpeed) return fail("--replay-speed works with --replay");
        if (o.replayForce) return fail("--replay-force works with --replay");
    } else {
        if (!o.recordPath.empty()) return fail("--record and --replay exclude each other");
        // Names the first such option in the order given: "--replay f --seed 3 --dpi 400" reports
        // --seed.
        if (!runOptions.empty())
            return fail(fmt::format("{} comes from the replay's file, not the command line",
                                    runOptions.front()));
        if (o.window && (o.headless || o.offscreen))
            return fail("--window excludes --headless and --offscreen");
        // Headless unless asked to watch; a window plays at the recorded pace.
        if (!o.window && !o.offscreen) o.headless = true;
        // Fills in a speed only where none was given, so "--window --replay-speed 4" keeps its 4.
        if (o.window && !o.replaySpeed) o.replaySpeed = 1.0;
    }
    if (o.headless && o.offscreen) return fail("--headless and --offscreen exclude each other");
    // Has to follow the replay branch, which may have just set `headless`: "--replay f
    // --screenshot a.png" is refused here, and adding --offscreen or --window makes it pass.
    if (o.headless && (!o.screenshotPath.empty() || !o.screenshotDir.empty()))
        return fail("screenshots need rendering: use --offscreen instead of --headless");
    // Applies to the folder form; a single --screenshot needs neither autoplay nor a replay.
    if (!o.screenshotDir.empty() && !o.autoplay && o.replayPath.empty())
        return fail("--screenshots works with --autoplay or --replay");
    // Also relies on the final `headless`, so a replay without a window gets the virtual clock.
    // "--headless" alone becomes virtual, "--headless --clock real" stays real.
    if (!clockGiven && (o.headless || o.offscreen)) o.clock = ClockMode::Virtual;
    return r;
}

// Rewrites the paths in place. `base` should itself be absolute, or the joined paths stay
// relative. A new path option must be added to this list to be covered.
void MakePathsAbsolute(Options& options, const std::filesystem::path& base) {
    for (std::string* path :
         {&options.dataDir, &options.resourceDir, &options.reportPath, &options.screenshotPath,
          &options.screenshotDir, &options.recordPath, &options.replayPath}) {
        // An empty path means not given and stays empty; joined, it would turn into the base
        // folder. With base "/home/u", "../logs/r.json" becomes "/home/logs/r.json". The ".." is
        // resolved in the text alone, so the file need not exist and symbolic links are not
        // followed. Paths that are already absolute stay exactly as written.
        if (!path->empty() && std::filesystem::path(*path).is_relative())
            *path = (base / *path).lexically_normal().string();
    }
}

}  // namespace App
