// The command line: the input is the argument vector, arguments separated by NUL bytes.
// The parser either names the fault or gives options within their documented ranges.
#include <cmath>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\0')
            args.emplace_back();
        else
            args.back() += static_cast<char>(data[i]);
    }
    const App::ParseResult r = App::ParseCommandLine(args);
    if (!r.error.empty()) return 0;
    const App::Options& o = r.options;
    Fuzz::Require(!o.levels || (*o.levels >= 1 && *o.levels <= 1000000), "levels in range");
    Fuzz::Require(o.screenWidth >= 16 && o.screenWidth <= 16384 && o.screenHeight >= 16 &&
                      o.screenHeight <= 16384,
                  "screen in range");
    Fuzz::Require(o.screenDpi >= 10 && o.screenDpi <= 2000, "density in range");
    Fuzz::Require(o.frameStep > 0 && o.frameStep <= 1, "frame step in range");
    Fuzz::Require(!o.frames || *o.frames >= 1, "frames at least 1");
    Fuzz::Require(!(o.headless && o.offscreen), "headless and offscreen exclude each other");
    return 0;
}
