/*
 * Keeps linked GL programs as files and loads them back in place of a build from source. KeyOf
 * hashes the driver's strings with both shader sources; Store writes a header with that key in
 * front of the driver's binary, and Load passes the binary to the driver only when the header
 * matches. Any miss makes Load return false, leaving the caller to link from source.
 */
#include "engine/gfx/ProgramCache.h"

#include <cstring>
#include <fstream>
#include <string>
#include <system_error>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/WholeFile.h"

namespace Engine {

namespace {

// The file: this mark, then the key, the driver's binary format, the payload's length
// and checksum (all little-endian as written by this machine), then the payload.
constexpr char kMark[8] = {'I', 'N', 'K', 'P', 'R', 'O', 'G', '1'};

// Written and read as raw bytes, so the order and sizes of the fields are the file format: 32
// bytes without padding. A new layout needs a new mark, so that older files are turned down.
struct Header {
    char mark[8];
    std::uint64_t key;
    std::uint32_t format;
    std::uint32_t length;
    std::uint64_t checksum;
};

// Taking the running hash as `h` lets KeyOf chain several texts into one value.
std::uint64_t Fnv(std::uint64_t h, const void* data, std::size_t size) {
    const auto* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i) h = (h ^ bytes[i]) * 1099511628211ull;
    return h;
}

std::uint64_t Fnv(std::uint64_t h, std::string_view text) {
    h = Fnv(h, text.data(), text.size());
    return Fnv(h, "\0", 1);  // so that ("ab", "c") and ("a", "bc") differ
}

constexpr std::uint64_t kFnvStart = 1469598103934665603ull;

// glGetString returns null on an error, from which a string_view must not be built.
std::string_view GlString(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? std::string_view(text) : std::string_view();
}

}  // namespace

bool ProgramCache::Supported() {
#ifdef __EMSCRIPTEN__
    return false;  // WebGL has no program binaries
#else
    // Starts at 0 so that a failed query counts as no support; a driver may also know the call yet
    // offer no formats.
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
#endif
}

std::uint64_t ProgramCache::KeyOf(std::string_view vertexSource, std::string_view fragmentSource) {
    std::uint64_t h = kFnvStart;
    // A binary suits only the driver that made it, so a driver update that alters its version
    // string changes the key and retires the old file.
    for (GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION, GL_SHADING_LANGUAGE_VERSION})
        h = Fnv(h, GlString(name));
    h = Fnv(h, vertexSource);
    return Fnv(h, fragmentSource);
}

std::filesystem::path ProgramCache::FileOf(std::string_view name) const {
    return folder_ / (std::string(name) + ".program");
}

bool ProgramCache::Load(GLuint program, std::string_view name, std::uint64_t key) const {
#ifdef __EMSCRIPTEN__
    (void)program, (void)name, (void)key;
    return false;
#else
    if (!Supported()) return false;
    std::vector<char> bytes;
    if (!ReadWholeFile(FileOf(name), bytes)) return false;
    Header header{};
    if (bytes.size() < sizeof header) return false;
    // Copied out rather than cast in place, as the byte buffer promises no alignment for a Header.
    std::memcpy(&header, bytes.data(), sizeof header);
    const char* payload = bytes.data() + sizeof header;
    const std::size_t length = bytes.size() - sizeof header;
    // The length must equal exactly what follows the header, so a cut or extended file fails. The
    // checksum comes last because it alone reads the whole payload.
    if (std::memcmp(header.mark, kMark, sizeof kMark) != 0 || header.key != key ||
        header.length != length || header.checksum != Fnv(kFnvStart, payload, length))
        return false;
    glProgramBinary(program, header.format, payload, static_cast<GLsizei>(length));
    GLint linked = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &linked);
    // A driver that no longer takes the format says so with an error: not ours to report.
    while (glGetError() != GL_NO_ERROR) {
    }
    return linked != 0;
#endif
}

void ProgramCache::Store(GLuint program, std::string_view name, std::uint64_t key) const {
#ifdef __EMSCRIPTEN__
    (void)program, (void)name, (void)key;
#else
    if (!Supported()) return;
    // A program that is not linked reports length 0, and nothing is stored.
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    std::vector<char> payload(static_cast<std::size_t>(length));
    GLsizei written = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &written, &format, payload.data());
    if (written <= 0) return;
    // The driver may write less than it announced; trimming keeps the stored length and checksum
    // to the real bytes, as Load compares them exactly.
    payload.resize(static_cast<std::size_t>(written));
    Header header{};
    std::memcpy(header.mark, kMark, sizeof kMark);
    header.key = key;
    header.format = format;
    header.length = static_cast<std::uint32_t>(payload.size());
    header.checksum = Fnv(kFnvStart, payload.data(), payload.size());

    // Written beside it and renamed over it, so a reader never sees half a file.
    const std::filesystem::path file = FileOf(name);
    // Being in the same folder keeps both names on one filesystem, which the rename needs.
    std::filesystem::path part = file;
    part += ".part";
    std::error_code ec;
    // An error here is not checked, because opening the file below then fails and is logged.
    std::filesystem::create_directories(folder_, ec);
    {
        // The inner block closes the stream, flushing its buffer, before the rename.
        std::ofstream out(part, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(&header), sizeof header);
        out.write(payload.data(), static_cast<std::streamsize>(payload.size()));
        if (!out) {
            Debug::LogWarning("program cache: cannot write " + part.string());
            std::filesystem::remove(part, ec);
            return;
        }
    }
    // If this fails, a file stored earlier stays in place and only the new part is removed.
    std::filesystem::rename(part, file, ec);
    if (ec) {
        Debug::LogWarning("program cache: cannot keep " + file.string() + ": " + ec.message());
        std::filesystem::remove(part, ec);
    }
#endif
}

}  // namespace Engine
