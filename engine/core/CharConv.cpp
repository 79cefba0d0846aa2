/*
 * Chooses at compile time who reads floating-point text: the C library under Emscripten,
 * std::from_chars elsewhere. Both C library overloads share Read, which rejects or trims input
 * that strtof and strtod accept but from_chars does not. A failed read leaves the caller's value
 * untouched.
 */
#include "engine/core/CharConv.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace Engine {

namespace {

template <typename T>
std::from_chars_result Read(const char* first, const char* last, T& value,
                            T (*read)(const char*, char**)) {
    // The empty range is tested first, since *first may not be read then.
    if (first == last || *first == '+' || *first == ' ' || (*first >= '\t' && *first <= '\r'))
        return {first, std::errc::invalid_argument};
    // from_chars reads no hexadecimal form in its general format: "0x1" is the number 0.
    std::string text(first, last);
    // "0x1A" is cut to "0", so reading stops after one character.
    if (const auto x = text.find_first_of("xX"); x != std::string::npos) text.resize(x);
    // The C functions set errno only on failure, so an old ERANGE must be cleared.
    errno = 0;
    char* end = nullptr;
    const T parsed = read(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // `end` points into the copy; its offset is carried over to the caller's buffer.
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc()};
}

}  // namespace

std::from_chars_result FromCharsByCLibrary(const char* first, const char* last, float& value) {
    return Read<float>(first, last, value, std::strtof);
}

std::from_chars_result FromCharsByCLibrary(const char* first, const char* last, double& value) {
    return Read<double>(first, last, value, std::strtod);
}

namespace {
// The browser's C++ library has no floating-point from_chars: the C library reads there.
template <typename T>
std::from_chars_result ReadFloating(const char* first, const char* last, T& value) {
#ifdef __EMSCRIPTEN__
    return FromCharsByCLibrary(first, last, value);
#else
    return std::from_chars(first, last, value);
#endif
}
}  // namespace

std::from_chars_result FromChars(const char* first, const char* last, float& value) {
    return ReadFloating(first, last, value);
}

std::from_chars_result FromChars(const char* first, const char* last, double& value) {
    return ReadFloating(first, last, value);
}

}  // namespace Engine
