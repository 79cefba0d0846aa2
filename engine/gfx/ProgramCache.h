// Linked GPU programs kept on disk between runs, where the driver can hand them out as
// program binaries, so that a later start links nothing from source. One file per
// program in the folder given, named after the program; it holds a key made from the
// driver (vendor, renderer, version) and the program's whole source, and a checksum of
// its bytes. A file that is damaged, was made for other sources or another driver, or
// that the driver refuses, is never used: the program is built from source and the file
// written anew. Failing to write is logged and otherwise ignored. Main thread, with the
// GL context current.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/gfx/Gl.h"

namespace Engine {

class ProgramCache {
public:
    explicit ProgramCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

    // Whether the driver offers program binaries at all (else Load and Store do nothing).
    static bool Supported();
    // The key of a program made from these sources on the current context's driver.
    static std::uint64_t KeyOf(std::string_view vertexSource, std::string_view fragmentSource);

    // Loads the program kept as `name` into `program`: true when its file is whole, has
    // `key`, and the driver linked it.
    bool Load(GLuint program, std::string_view name, std::uint64_t key) const;
    // Keeps the linked `program` as `name` under `key` (the file is replaced whole).
    void Store(GLuint program, std::string_view name, std::uint64_t key) const;

    std::filesystem::path FileOf(std::string_view name) const;

private:
    std::filesystem::path folder_;
};

}  // namespace Engine
