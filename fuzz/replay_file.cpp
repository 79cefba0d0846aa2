// A replay file: any bytes. A file that cannot be trusted is refused with ReplayError
// naming its line; what is read holds together (frames counted, hashes in frame order).
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "app/ReplayFile.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = (Fuzz::Quiet(), true);
    (void)quiet;
    // The reader takes a path, as the command line gives it: one scratch file a process.
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() /
        ("inkblade-fuzz-replay-" + std::to_string(::getpid()));
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    App::Replay replay;
    try {
        replay = App::ReadReplay(file);
    } catch (const App::ReplayError& e) {
        Fuzz::Require(e.line() >= 0, "a refusal names a line");
        return 0;
    }
    for (std::size_t i = 1; i < replay.hashes.size(); ++i)
        Fuzz::Require(replay.hashes[i - 1].frame <= replay.hashes[i].frame,
                      "hashes come in frame order");
    Engine::MainThreadQueue::Drain();
    return 0;
}
