// The inkblade executable: reads the command line and starts the game.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::puts("usage: inkblade [--help]");
            return 0;
        }
    }
    std::fputs("inkblade: the game scene is not built yet\n", stderr);
    return 1;
}
