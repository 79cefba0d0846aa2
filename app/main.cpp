// The inkblade executable: reads the command line and starts the game.
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"

int main(int argc, char** argv) {
    const App::ParseResult parsed = App::ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    if (!parsed.error.empty()) {
        std::fprintf(stderr, "inkblade: %s\n", parsed.error.c_str());
        return 2;
    }
    if (parsed.options.help) {
        std::fputs(App::UsageText().c_str(), stdout);
        return 0;
    }
    std::fputs("inkblade: the game scene is not built yet\n", stderr);
    return 1;
}
