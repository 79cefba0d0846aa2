// Helpers for UTF-8 text measured in UTF-16 code units: analytics values and log dumps
// are limited in UTF-16 units (the length the services count), while our strings are
// UTF-8. Every result is valid UTF-8: malformed input bytes become U+FFFD.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Vortil::Utf8Text {

// `text` with every malformed sequence replaced by U+FFFD (one per maximal bad run).
std::string Sanitize(std::string_view text);

// The length of `text` in UTF-16 code units (a malformed sequence counts as one).
std::size_t Utf16Length(std::string_view text);

// The longest prefix of `text` that fits in `maxUnits` UTF-16 code units without
// splitting a character: a cut that would fall inside a surrogate pair keeps one unit
// less. `wasCut` tells whether anything was dropped.
std::string CutToUtf16Units(std::string_view text, std::size_t maxUnits, bool* wasCut = nullptr);

}  // namespace Vortil::Utf8Text
