// Reading a whole file into memory: its size first, then one read into storage of that
// size (a character-by-character copy of a font or a program binary costs milliseconds at
// every start).
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <type_traits>
#include <vector>

namespace Engine {

// The bytes of the regular file `file` into `out` (char, unsigned char or std::byte).
// False when it is no regular file or cannot be opened or read; `out` is then empty.
template <class Byte>
bool ReadWholeFile(const std::filesystem::path& file, std::vector<Byte>& out) {
    static_assert(sizeof(Byte) == 1 && std::is_trivial_v<Byte>, "a byte type");
    out.clear();
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return false;  // a folder opens too
    std::ifstream in(file, std::ios::binary | std::ios::ate);
    if (!in) return false;
    const std::streamoff size = in.tellg();
    if (size < 0) return false;
    out.resize(static_cast<std::size_t>(size));
    in.seekg(0);
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        out.clear();
        return false;
    }
    return true;
}

}  // namespace Engine
