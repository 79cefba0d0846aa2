// A whole file's bytes, for tests that hand files to decoders (empty when unreadable).
#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace Testing {

inline std::vector<std::byte> FileBytes(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::vector<std::byte> bytes;
    for (std::istreambuf_iterator<char> it(in), end; it != end; ++it)
        bytes.push_back(std::byte(static_cast<unsigned char>(*it)));
    return bytes;
}

}  // namespace Testing
