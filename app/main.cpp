// The inkblade executable: reads the command line and runs the game — in a window, or
// headless for tests and tools. Exit codes: 0 done, 1 a failure (logged), 2 bad options,
// 3 a headless run whose progress could not be saved.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/GameHost.h"
#include "app/WindowPresenter.h"

int main(int argc, char** argv) {
    const App::ParseResult parsed =
        App::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "inkblade: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(App::UsageText().c_str(), stdout);
        return 0;
    }
    App::GameHost host(parsed.options, parsed.options.headless
                                           ? nullptr
                                           : App::MakeWindowPresenter(parsed.options));
    return host.Run();
}
