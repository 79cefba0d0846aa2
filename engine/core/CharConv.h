// Reading a number from text exactly as std::from_chars does (no locale, no leading
// space or '+', the end of what was read returned), for floating point too: the web
// build's C++ library reads only integers with std::from_chars, so there the floating
// point forms go through the C library's reader, kept to the same rules.
#pragma once

#include <charconv>

namespace Engine {

std::from_chars_result FromChars(const char* first, const char* last, float& value);
std::from_chars_result FromChars(const char* first, const char* last, double& value);

// The C library's reader under from_chars' rules: what FromChars uses on the web, built
// everywhere so the native tests can hold it against std::from_chars.
std::from_chars_result FromCharsByCLibrary(const char* first, const char* last, float& value);
std::from_chars_result FromCharsByCLibrary(const char* first, const char* last, double& value);

}  // namespace Engine
