// Whole-file reads and writes for the framework's small data files. A write never leaves
// a truncated file behind: the bytes go to a temporary file in the same folder, which is
// flushed to disk and then renamed over the target, so the target holds either its old
// content or the new one. Failures are thrown as std::system_error naming the path.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

namespace Vortil::WholeFile {

// The file's bytes. A missing file or folder throws with errc::no_such_file_or_directory.
std::vector<std::uint8_t> Read(const std::string& path);

// Replaces (or creates) `path` with `bytes`. On failure the target is untouched and the
// temporary file removed.
void WriteAtomically(const std::string& path, std::span<const std::uint8_t> bytes);

// Removes, under `folder` and its subfolders, the temporary files of writes whose process
// died mid-write ("<name>.<pid>-<n>.tmp" of a process that is gone); a running writer's
// files are left alone. Returns how many were removed; never throws.
std::size_t RemoveStaleTemporaries(const std::filesystem::path& folder);

}  // namespace Vortil::WholeFile
